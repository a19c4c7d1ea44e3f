// The bridge's table: every operation in each of the three modes, with its log line, its host
// call and the value it stores; then the video listener rule and registration.
#include "host/constant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/bridge_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/type_registry.h"

using namespace game;

using testing_bridge::BridgeFixture;
using Mode = Constant::Mode;

namespace {

constexpr Mode kModes[] = {Mode::Test, Mode::OffAndroid, Mode::Android};
// The result indexes the three-entry arrays of the getter table, so the enumerators must have the
// values 0, 1 and 2 in the order test, off Android, on Android. A reordered enum would compare
// answers with the wrong column.
int at(Mode m) {
  return static_cast<int>(m);
}

// These overloads turn each getter's result into a string, so that one table can hold ints, bools
// and optional strings. A plain string literal passed here would pick the bool overload, since
// pointer to bool is a built-in conversion and wins over building an optional.
std::string text(int v) {
  return std::to_string(v);
}
std::string text(bool v) {
  return v ? "true" : "false";
}
// An empty optional gets a text of its own, so a null answer cannot pass for an empty string.
std::string text(const std::optional<std::string>& v) {
  return v.value_or("<null>");
}

// Values stored in the bridge and answered by the host differ everywhere, so a test can tell
// a stored value from an answer and from a test-mode constant.
class ConstantTable : public BridgeFixture, public ::testing::WithParamInterface<Mode> {
 protected:
  // Plan shows the scheme: 4 is stored, the host answers 9 and test mode gives 0. The two bools
  // have only two values to go round, so test mode and the host both answer false; the stored
  // value afterwards and the host call tell those modes apart. The fields not set here keep the
  // values the bridge starts with, such as age 8, and the table relies on them.
  ConstantTable() {
    bridge->nStatus = 3;
    bridge->nPlan = 4;
    host->answers() = {.status = 7,
                       .adProj = false,
                       .reward = false,
                       .plan = 9,
                       .channel = std::string("vivo"),
                       .age = 16};
    setMode(GetParam());
    // Drops the lines written while the fixture was built, "Constant Start" among them, so that
    // the first row sees just its own line.
    newLog();
  }
};

// The call goes through the getter, while stored reads the field directly, so looking at the field
// adds no log line and no host call.
struct GetterCase {
  const char* name;
  std::function<std::string(Constant&)> call;
  std::function<std::string(const Constant&)> stored;
  const char* log;         // the stored value before the call, after its prefix
  const char* answers[3];  // by mode: test, off Android, on Android
  const char* storedAfter[3];
  const char* hostCall;  // on Android
};

const GetterCase kGetters[] = {
    {"getStatus",
     [](Constant& c) { return text(c.getStatus()); },
     [](const Constant& c) { return text(c.nStatus); },
     "getStatus3",
     {"0", "3", "7"},
     {"3", "3", "7"},
     "getStatus ()I"},
    {"getAdProj",
     [](Constant& c) { return text(c.getAdProj()); },
     [](const Constant& c) { return text(c.bAdProj); },
     "getAdProjTrue",
     {"false", "true", "false"},
     {"true", "true", "false"},
     "getAdProj ()Z"},
    {"getReward",
     [](Constant& c) { return text(c.getReward()); },
     [](const Constant& c) { return text(c.bReward); },
     "getReward：True",
     {"false", "true", "false"},
     {"true", "true", "false"},
     "getReward ()Z"},
    {"getChannel",
     [](Constant& c) { return text(c.getChannel()); },
     [](const Constant& c) { return c.sChannel; },
     "getChannel：xiaomi",
     {"none", "xiaomi", "vivo"},
     {"xiaomi", "xiaomi", "vivo"},
     "getChannel ()Ljava/lang/String;"},
    {"getAge",
     [](Constant& c) { return text(c.getAge()); },
     [](const Constant& c) { return text(c.nAge); },
     "getAge：8",
     {"18", "8", "16"},
     {"8", "8", "16"},
     "getAge ()I"},
    {"getPlan",
     [](Constant& c) { return text(c.getPlan()); },
     [](const Constant& c) { return text(c.nPlan); },
     "getPlan4",
     {"0", "4", "9"},
     {"4", "4", "9"},
     "getPlan ()I"},
};

// All rows run on one bridge, which works because each getter changes no field but its own. For
// getAge on Android the row expects the line "getAge：8", the answer 16, 16 in the field afterwards
// and the single host call "getAge ()I".
TEST_P(ConstantTable, GettersLogTheStoredValueThenAnswerByMode) {
  const Mode m = GetParam();
  for (const auto& g : kGetters) {
    SCOPED_TRACE(g.name);
    host->clearCalls();
    EXPECT_EQ(g.call(*bridge), g.answers[at(m)]);
    // Reading the log also marks it as seen, so this must happen once per row, after the call;
    // otherwise the next row would find this row's line as well.
    EXPECT_EQ(newLog(), std::vector<std::string>{g.log});
    // A test-mode answer is not stored: getAge returns 18 there and the field stays 8. Only a host
    // answer replaces the field.
    EXPECT_EQ(g.stored(*bridge), g.storedAfter[at(m)]);
    EXPECT_EQ(hostCalls(), m == Mode::Android ? std::vector<std::string>{g.hostCall}
                                              : std::vector<std::string>{});
  }
}

// The silentInTest flag is about the log line alone. In test mode no action reaches the host,
// whether it logs or not.
struct VoidCase {
  const char* name;
  std::function<void(Constant&)> call;
  bool silentInTest;
  const char* log;
  const char* hostCall;
};

// The video callback writes "callback ran", so the table also shows when it runs.
const VoidCase kVoids[] = {
    {"clickAge", [](Constant& c) { c.clickAge(); }, false, "clickAge", "clickAge ()V"},
    {"moreGame", [](Constant& c) { c.moreGame(); }, false, "moreGame", "moreGame ()V"},
    {"clickYS", [](Constant& c) { c.clickYS(); }, true, "clickYS", "clickYS ()V"},
    {"changeState", [](Constant& c) { c.changeState(4); }, false, "changeState4",
     "changeState (I)V 4"},
    {"showTip", [](Constant& c) { c.showTip("武器伤害已提升"); }, true, "showTip：武器伤害已提升",
     "showTip (Ljava/lang/String;)V 武器伤害已提升"},
    {"wuchu", [](Constant& c) { c.wuchu(); }, true, "wuchu", "wuchu ()V"},
    {"openNativeIcon", [](Constant& c) { c.openNativeIcon(); }, true, "openNativeIcon",
     "openNativeIcon ()V"},
    {"closeNativeIcon", [](Constant& c) { c.closeNativeIcon(); }, true, "closeNativeIcon",
     "closeNativeIcon ()V"},
    {"exit", [](Constant& c) { c.exit(); }, false, "exit", "exit ()V"},
};

TEST_P(ConstantTable, ActionsLogUnlessSilentInTestModeAndCallTheHostOnlyOnAndroid) {
  const Mode m = GetParam();
  for (const auto& v : kVoids) {
    SCOPED_TRACE(v.name);
    host->clearCalls();
    v.call(*bridge);
    // The line is missing only when both conditions hold: clickYS is silent in test mode but logs
    // off Android, and clickAge logs in all three modes.
    const bool logs = !(v.silentInTest && m == Mode::Test);
    EXPECT_EQ(newLog(), logs ? std::vector<std::string>{v.log} : std::vector<std::string>{});
    EXPECT_EQ(hostCalls(), m == Mode::Android ? std::vector<std::string>{v.hostCall}
                                              : std::vector<std::string>{});
  }
  // exit quits the application off the device; on Android the host runs its exit flow.
  EXPECT_EQ(e.quitRequested(), m != Mode::Android);
}

TEST_P(ConstantTable, OpenVideoRunsTheCallbackAtOnceOffTheHostAndWaitsOnIt) {
  const Mode m = GetParam();
  int runs = 0;
  // On Android the callback waits for the reward event, which nothing invokes here, so the count
  // stays 0. In the other two modes it has already run when openVideo returns.
  bridge->openVideo([&] { ++runs; });
  EXPECT_EQ(newLog(), std::vector<std::string>{"openVideo"});
  EXPECT_EQ(runs, m == Mode::Android ? 0 : 1);
  EXPECT_EQ(hostCalls(), m == Mode::Android ? std::vector<std::string>{"openVideo ()V"}
                                            : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, ConstantTable, ::testing::ValuesIn(kModes),
                         [](const auto& p) { return testing_bridge::modeName(p.param); });

// The log is not drained for these tests, so the first newLog() also returns "Constant Start"
// unless the test discards it beforehand.
class ConstantTest : public BridgeFixture {};

TEST_F(ConstantTest, AGetterLogsWhatTheLastHostAnswerStored) {
  setMode(Mode::Android);
  host->answers().age = 12;
  EXPECT_EQ(bridge->getAge(), 12);
  host->answers().age = 17;
  EXPECT_EQ(bridge->getAge(), 17);
  // The second call logs 12, the answer stored by the first. The 17 it returned is stored too, but
  // would show up only in the line of a third call.
  EXPECT_EQ(newLog(), (std::vector<std::string>{"Constant Start", "getAge：8", "getAge：12"}));
}

TEST_F(ConstantTest, TheModeIsDecidedAtEveryCall) {
  host->answers().channel = std::string("oppo");
  setMode(Mode::Android);
  EXPECT_EQ(bridge->getChannel(), "oppo");
  // Changes the platform alone, where setMode would also rewrite isTest, so each of the two
  // switches is moved separately.
  e.setPlatform(engine::RuntimePlatform::Desktop);
  EXPECT_EQ(bridge->getChannel(), "oppo");  // off Android: the stored answer
  bridge->isTest = true;
  EXPECT_EQ(bridge->getChannel(), "none");
  EXPECT_EQ(bridge->sChannel, "oppo");
  // Only the first of the three calls reached the host; the other two were answered from the field
  // and from the test-mode constant.
  EXPECT_EQ(host->callCount("getChannel"), 1u);
}

TEST_F(ConstantTest, ANullChannelIsStoredAndMatchesNoChannelName) {
  setMode(Mode::Android);
  host->answers().channel = std::nullopt;
  const auto first = bridge->getChannel();
  EXPECT_FALSE(first.has_value());
  // An empty optional compares unequal to any string, so code that compares the channel with names
  // needs no null check of its own.
  EXPECT_FALSE(first == "none");
  e.setPlatform(engine::RuntimePlatform::Desktop);
  newLog();
  EXPECT_FALSE(bridge->getChannel().has_value());  // stored as it came
  // A null channel leaves nothing after the prefix in the log line.
  EXPECT_EQ(newLog(), std::vector<std::string>{"getChannel："});
}

// Each menu button asks for the channel at every comparison: the line comes once for each
// channel stored, still the one stored before the call.
TEST_F(ConstantTest, TheChannelIsLoggedOnlyWhenTheStoredChannelChanges) {
  setMode(Mode::Android);
  newLog();
  // Call by call, the stored channel is xiaomi (logged), vivo (logged), vivo, vivo, oppo (logged),
  // oppo. The fourth call is silent although its answer is new, because the field still holds vivo
  // when the line is decided. The three desktop calls below find oppo again and add nothing.
  for (const char* answer : {"vivo", "vivo", "vivo", "oppo", "oppo", "oppo"}) {
    host->answers().channel = std::string(answer);
    EXPECT_EQ(bridge->getChannel(), answer);
  }
  e.setPlatform(engine::RuntimePlatform::Desktop);
  for (int i = 0; i < 3; ++i) bridge->getChannel();
  EXPECT_EQ(newLog(), (std::vector<std::string>{"getChannel：xiaomi", "getChannel：vivo",
                                                "getChannel：oppo"}));
}

TEST_F(ConstantTest, TwoVideoRequestsBeforeTheReportRunOnlyTheSecondOncePerReport) {
  setMode(Mode::Android);
  std::vector<std::string> ran;
  bridge->openVideo([&] { ran.push_back("first"); });
  bridge->openVideo([&] { ran.push_back("second"); });
  // Invoking the event by hand stands in for the host's report that a video was watched.
  bridge->rewardEvent.invoke();
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  // The callback is not used up by running: it stays on the event until another request replaces
  // it, so a second report runs it again.
  bridge->rewardEvent.invoke();
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "second"}));
}

TEST_F(ConstantTest, ListenersAddedForGoodSurviveVideoRequests) {
  setMode(Mode::OffAndroid);
  int scene = 0, latest = 0;
  bridge->rewardEvent.addPersistentListener([&] { ++scene; });
  bridge->openVideo([&] { ++latest; });
  bridge->openVideo([&] { ++latest; });
  EXPECT_EQ(scene, 2);
  EXPECT_EQ(latest, 2);
  // Two requests leave one callback, which together with the persistent listener makes two. A
  // count of three would mean that requests pile up.
  EXPECT_EQ(bridge->rewardEvent.listenerCount(), 2u);
}

TEST_F(ConstantTest, ACallbackMayRequestTheNextVideo) {
  setMode(Mode::Android);
  int outer = 0, inner = 0;
  // The inner request replaces the listener that is running at that moment. The new one must wait
  // for the next invoke: if it ran within the same one, inner would end at 2, and if the old one
  // stayed, outer would.
  bridge->openVideo([&] {
    ++outer;
    bridge->openVideo([&] { ++inner; });
  });
  bridge->rewardEvent.invoke();
  bridge->rewardEvent.invoke();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);
}

TEST_F(ConstantTest, AMissingOrDifferentlySignedHostMethodIsLoggedAndAnswersZero) {
  setMode(Mode::Android);
  host->removeMethod("getPlan");
  // The host method is looked up by name and signature together, so a getAge that returns a string
  // counts as missing for a caller that wants an int.
  host->setMethod("getAge", "()Ljava/lang/String;");
  newLog();
  EXPECT_EQ(bridge->getPlan(), 0);
  // A failed lookup answers 0 and does not fall back to the stored 8, unlike the case where there
  // is no host at all.
  EXPECT_EQ(bridge->getAge(), 0);
  bridge->changeState(3);  // still works after the failures
  EXPECT_EQ(newLog(), (std::vector<std::string>{"getPlan0",
                                                "java.lang.NoSuchMethodError: no non-static method "
                                                "\"Lcom/campaign/host/HostActivity;.getPlan()I\"",
                                                "getAge：8",
                                                "java.lang.NoSuchMethodError: no non-static method "
                                                "\"Lcom/campaign/host/HostActivity;.getAge()I\"",
                                                "changeState3"}));
  EXPECT_EQ(host->callCount("changeState"), 1u);
}

TEST_F(ConstantTest, OnAndroidWithoutAHostCallsAreLoggedAndStoredValuesKept) {
  e.setService<host::HostActivity>(nullptr);
  setMode(Mode::Android);
  bridge->nAge = 9;
  // With no host to ask, the getter returns the stored value.
  EXPECT_EQ(bridge->getAge(), 9);
  int runs = 0;
  bridge->openVideo([&] { ++runs; });
  // The mode is still Android, so the callback is kept waiting and does not run at once as it
  // would off the device.
  EXPECT_EQ(runs, 0);
  // One line comes from getAge and one from openVideo.
  EXPECT_EQ(
      std::count(e.logLines().begin(), e.logLines().end(), "Constant: no host activity to call"),
      2);
}

TEST_F(ConstantTest, TheFirstBridgeToWakeStaysRegisteredUntilDestroyed) {
  ASSERT_EQ(Constant::instance(e).get(), bridge);
  Constant& second = e.createObject("Second").addComponent<Constant>();
  EXPECT_EQ(Constant::instance(e).get(), bridge);
  e.destroy(bridgeObject);
  // The registration is checked only after a frame has passed since the destroy call.
  e.step(1.0f / 60);
  // The second bridge is still alive but does not move up. The place stays empty until another
  // bridge wakes, which is why the third one gets it.
  EXPECT_EQ(Constant::instance(e).get(), nullptr);
  Constant& third = e.createObject("Third").addComponent<Constant>();
  EXPECT_EQ(Constant::instance(e).get(), &third);
  EXPECT_NE(Constant::instance(e).get(), &second);
  // Each bridge writes its line, registered or not. The third has seen no frame yet, so the line
  // comes when the component is added and not from a step.
  EXPECT_EQ(std::count(e.logLines().begin(), e.logLines().end(), "Constant Start"), 3);
}

// Counts the rewards that a scene binding sends it.
class RewardProbe : public engine::Component {
 public:
  int rewards = 0;
  int amount = 0;
  void Reward() { ++rewards; }
  // Takes an argument, so that a binding with a value in the scene data is covered as well as the
  // plain one.
  void Add(int n) { amount += n; }
};

// The comma expression registers the type while statics are initialised, before any test runs, so
// scene data can name "RewardProbe". The variable exists only to trigger this.
[[maybe_unused]] const bool probeRegistered =
    (engine::TypeRegistry::instance().add<RewardProbe>("RewardProbe",
                                                       [](auto& t) {
                                                         // The name given here is what a binding's
                                                         // "operation" has to match.
                                                         t.op("Reward", &RewardProbe::Reward);
                                                         t.op("Add", &RewardProbe::Add);
                                                       }),
     true);

// Scene data binds listeners of the reward event like a button's clicks; they stay through
// video requests and fire on every reward, before the latest request's callback.
TEST(ConstantSceneBindings, SceneBoundRewardListenersFireOnEveryReward) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folders.
  const fs::path root =
      fs::temp_directory_path() / ("reward-bindings-" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the loader reads it.
  std::ofstream(root / "scenes.json") << R"({"scenes": ["s"]})";
  // Test mode makes each openVideo fire the event at once. The bindings name Probe before it
  // appears in the list, and the second one leaves out "component", so both forms have to resolve.
  std::ofstream(root / "scenes" / "s.json") << R"({"objects": [
    {"name": "Bridge", "components": [{"type": "Constant", "fields": {"isTest": true},
      "events": {"rewardEvent": [
        {"target": "Probe", "component": "RewardProbe", "operation": "Reward"},
        {"target": "Probe", "operation": "Add", "argument": 5}]}}]},
    {"name": "Probe", "components": [{"type": "RewardProbe"}]}]})";
  engine::Engine e;
  engine::installSceneList(e, root.string());
  ASSERT_TRUE(e.loadSceneNow("s")) << (e.logLines().empty() ? "" : e.logLines().back());
  auto* bridge = e.find("Bridge")->getComponent<Constant>();
  auto* probe = e.find("Probe")->getComponent<RewardProbe>();
  std::vector<int> seenByCallback;
  // Records the count as it stands when the callback runs. A callback that ran before the scene's
  // listeners would see 0 and 1 instead of 1 and 2.
  bridge->openVideo([&] { seenByCallback.push_back(probe->rewards); });  // test mode: at once
  bridge->openVideo([&] { seenByCallback.push_back(probe->rewards); });
  EXPECT_EQ(probe->rewards, 2);
  // Two rewards, each adding the bound argument 5.
  EXPECT_EQ(probe->amount, 10);
  EXPECT_EQ(seenByCallback, (std::vector<int>{1, 2})) << "the scene's listeners run first";
  fs::remove_all(root);
}

// The listener list of the unknown event is empty, so the name itself is refused even when there
// is nothing to bind.
TEST(ConstantSceneBindings, AnUnknownEventIsRefusedByName) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("reward-events-" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  std::ofstream(root / "scenes.json") << R"({"scenes": ["s"]})";
  std::ofstream(root / "scenes" / "s.json") << R"({"objects": [
    {"name": "Bridge", "components": [{"type": "Constant", "events": {"onReward": []}}]}]})";
  engine::Engine e;
  engine::installSceneList(e, root.string());
  // A scene that cannot be built makes the load return false, and the reason goes to the log.
  EXPECT_FALSE(e.loadSceneNow("s"));
  ASSERT_FALSE(e.logLines().empty());
  // The message must give the path inside the scene file, the object's name and the events that do
  // exist. It is searched for within the line, so the text around it may change.
  EXPECT_NE(e.logLines().back().find("/objects/0/components/0/events/onReward (object Bridge): "
                                     "Constant has no event \"onReward\" (its events: "
                                     "rewardEvent)"),
            std::string::npos)
      << e.logLines().back();
  fs::remove_all(root);
}

}  // namespace
