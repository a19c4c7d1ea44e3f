// The game's host bridge over JNI against the Java host activity of app/host-java, in a JVM
// that checks every JNI call: the answers and arguments as Java sees them, strings both ways,
// the video report coming back through the message queue, a host that lacks a method or
// throws, and a long run that must not pile up local references.
#include "platform/host/jni/jni_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/reward_fixture.h"
#include "java_host.h"
#include "platform/host/jni/engine_messages.h"
#include "platform/host/jni/jvm.h"

namespace hj = host::jni;
namespace java = testing_jni;

namespace {

constexpr const char* kHost = "com/campaign/host/HostActivity";

std::optional<int> javaInt(JNIEnv* env, jobject value) {
  hj::LocalFrame frame(env, 2);
  jclass integer = env->FindClass("java/lang/Integer");
  if (!value || !env->IsInstanceOf(value, integer)) return std::nullopt;
  const jint v = env->CallIntMethod(value, env->GetMethodID(integer, "intValue", "()I"));
  java::expectNoException(env, "Integer.intValue");
  return v;
}

// String.equals, run by Java.
bool javaEquals(JNIEnv* env, jobject a, jobject b) {
  hj::LocalFrame frame(env, 2);
  jclass object = env->FindClass("java/lang/Object");
  const jboolean same =
      env->CallBooleanMethod(a, env->GetMethodID(object, "equals", "(Ljava/lang/Object;)Z"), b);
  java::expectNoException(env, "String.equals");
  return same == JNI_TRUE;
}

// A Java string made from UTF-16 by Java itself, not by the bridge's conversion.
jstring javaText(JNIEnv* env, const std::u16string& text) {
  return env->NewString(reinterpret_cast<const jchar*>(text.data()),
                        static_cast<jsize>(text.size()));
}

// The reward menu scene on the Java host, the bridge on Android; the Java host starts with
// its default answers, an activity named "game" and an empty record.
class JniHostTest : public testing_reward::RewardFixture {
 protected:
  JniHostTest() {
    java::reset();
    java::install("game");
    hj::clearJvmOutput();
    jniHost = std::make_shared<hj::JniHost>(e);
    e.setService<::host::HostActivity>(jniHost);
  }

  void SetUp() override {
    load();
    setMode(Constant::Mode::Android);
    stepFrames(1);
    java::callVoid("clearCalls", "()V");
    newLog();
  }

  // Whatever a test did, no exception is left pending and the JVM's checks found nothing.
  void TearDown() override {
    EXPECT_FALSE(java::env()->ExceptionCheck());
    const std::vector<std::string> printed = hj::jvmOutput();
    std::string first;
    for (std::size_t i = 0; i < printed.size() && i < 10; ++i) first += "\n  " + printed[i];
    EXPECT_TRUE(printed.empty()) << "the JVM's checks printed " << printed.size()
                                 << " lines, beginning:" << first;
  }

  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& r : e.trace().records())
      if (r.kind == "log" && std::get<std::string>(*r.find("level")) == "error")
        out.push_back(std::get<std::string>(*r.find("text")));
    return out;
  }

  // The method names the Java host received, in order.
  std::vector<std::string> javaCalls() const {
    std::vector<std::string> out;
    for (int i = 0, n = java::callCount(); i < n; ++i) out.push_back(java::callMethod(i));
    return out;
  }

  std::shared_ptr<hj::JniHost> jniHost;
};

struct GetterCase {
  const char* method;
  std::function<void()> answer;  // sets the Java host's answer
  std::function<std::string(Constant&)> call;
  std::function<std::string(const Constant&)> stored;
  const char* expected;  // differs from the bridge's stored default and the host's
};

std::string shown(bool b) {
  return b ? "true" : "false";
}

const GetterCase kGetters[] = {
    {"getStatus", [] { java::callVoid("setStatus", "(I)V", jint{41}); },
     [](Constant& c) { return std::to_string(c.getStatus()); },
     [](const Constant& c) { return std::to_string(c.nStatus); }, "41"},
    {"getAdProj", [] { java::callVoid("setAdProj", "(Z)V", jboolean{JNI_FALSE}); },
     [](Constant& c) { return shown(c.getAdProj()); },
     [](const Constant& c) { return shown(c.bAdProj); }, "false"},
    {"getReward", [] { java::callVoid("setReward", "(Z)V", jboolean{JNI_FALSE}); },
     [](Constant& c) { return shown(c.getReward()); },
     [](const Constant& c) { return shown(c.bReward); }, "false"},
    {"getChannel", [] { java::setString("setChannel", "hwiaa"); },
     [](Constant& c) { return c.getChannel().value_or("<null>"); },
     [](const Constant& c) { return c.sChannel; }, "hwiaa"},
    {"getAge", [] { java::callVoid("setAge", "(I)V", jint{12}); },
     [](Constant& c) { return std::to_string(c.getAge()); },
     [](const Constant& c) { return std::to_string(c.nAge); }, "12"},
    {"getPlan", [] { java::callVoid("setPlan", "(I)V", jint{5}); },
     [](Constant& c) { return std::to_string(c.getPlan()); },
     [](const Constant& c) { return std::to_string(c.nPlan); }, "5"},
};

TEST_F(JniHostTest, EachGetterReturnsAndStoresTheJavaHostsAnswer) {
  for (const GetterCase& g : kGetters) {
    SCOPED_TRACE(g.method);
    java::callVoid("clearCalls", "()V");
    const std::string before = g.stored(*bridge());
    g.answer();
    EXPECT_EQ(g.call(*bridge()), g.expected);
    EXPECT_EQ(g.stored(*bridge()), g.expected) << "stored before: " << before;
    EXPECT_EQ(javaCalls(), std::vector<std::string>{g.method});
    EXPECT_EQ(java::callActivity(0), "game");
  }
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(JniHostTest, ChangeStateHandsEachPanelStateToJavaAsAnInt) {
  for (int state = 1; state <= 7; ++state) rewards()->ChangeThePanelState(state);
  panel("PanelA")->panelState = 9;  // a reward panel reports its own number when closed
  canvas()->OnCloseBtnClick(panel("PanelA"));
  JNIEnv* env = java::env();
  std::vector<int> states;
  for (int i = 0, n = java::callCount(); i < n; ++i) {
    if (java::callMethod(i) != "changeState") continue;
    hj::LocalFrame frame(env, 2);
    const auto state = javaInt(env, java::callArgument(i));
    ASSERT_TRUE(state.has_value()) << "call " << i << " did not receive a java.lang.Integer";
    states.push_back(*state);
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
}

struct TextCase {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

const TextCase kTexts[] = {
    {"a Chinese tip", "武器伤害已提升", u"武器伤害已提升"},
    {"a character beyond the BMP", "奖励🎁x", u"奖励🎁x"},  // modified UTF-8 writes 🎁 differently
    {"a NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // and this
    {"nothing", "", u""},
};

TEST_F(JniHostTest, TextCrossesIntactBothWays) {
  JNIEnv* env = java::env();
  for (const TextCase& t : kTexts) {
    SCOPED_TRACE(t.name);
    hj::LocalFrame frame(env, 8);
    java::callVoid("clearCalls", "()V");
    bridge()->showTip(t.utf8);
    ASSERT_EQ(java::callCount(), 1);
    EXPECT_TRUE(javaEquals(env, java::callArgument(0), javaText(env, t.utf16)))
        << "showTip received something else";
    java::callVoid("setChannel", "(Ljava/lang/String;)V", javaText(env, t.utf16));
    EXPECT_EQ(bridge()->getChannel(), t.utf8);
    EXPECT_EQ(bridge()->sChannel, t.utf8);
  }
  EXPECT_EQ(countLog("showTip：武器伤害已提升"), 1u);
}

TEST_F(JniHostTest, AJavaNullCrossesAsNoStringBothWays) {
  java::setString("setChannel", std::nullopt);
  EXPECT_EQ(bridge()->getChannel(), std::nullopt);
  EXPECT_EQ(bridge()->sChannel, "");
  jniHost->callVoidString("showTip", ::host::sig::kVoidString, std::nullopt);
  JNIEnv* env = java::env();
  hj::LocalFrame frame(env, 2);
  EXPECT_EQ(java::callMethod(1), "showTip");
  EXPECT_EQ(java::callArgument(1), nullptr);
}

TEST_F(JniHostTest, AWatchedVideoArrivesBetweenFramesAndRunsTheLatestCallbackOncePerReport) {
  int first = 0, second = 0;
  bridge()->openVideo([&] { ++first; });
  bridge()->openVideo([&] { ++second; });
  EXPECT_EQ(java::countCalls("openVideo"), 2);
  stepFrames(3);
  EXPECT_EQ(second, 0);
  java::reportVideo();  // the Java host calls back into the game
  EXPECT_EQ(second, 0) << "a report is a message, delivered between frames";
  stepFrames(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  java::reportVideo();
  java::reportVideo();
  stepFrames(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 3);
  std::size_t messages = 0;
  for (const auto& r : e.trace().records())
    if (r.kind == "host.message") {
      ++messages;
      EXPECT_EQ(std::get<std::string>(*r.find("object")), "RewardNode");
      EXPECT_EQ(std::get<std::string>(*r.find("operation")), "RewardSuccess");
    }
  EXPECT_EQ(messages, 3u);
}

TEST_F(JniHostTest, ADoubleRewardPanelStaysUpUntilTheJavaHostReports) {
  canvas()->ShowThisRewardPanel("PanelA");
  canvas()->OnDoubleRewardBtnClick(panel("PanelA"));
  stepFrames(30);
  EXPECT_TRUE(portrait("PanelA")->activeSelf());
  java::reportVideo();
  stepFrames(1);
  EXPECT_FALSE(portrait("PanelA")->activeSelf());
  EXPECT_EQ(countLog("领取双倍奖励"), 1u);
}

TEST_F(JniHostTest, AReportMadeInsideOpenVideoStillWaitsForTheNextFrame) {
  java::callVoid("setReportOnOpen", "(Z)V", jboolean{JNI_TRUE});
  int runs = 0;
  bridge()->openVideo([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  stepFrames(1);
  EXPECT_EQ(runs, 1);
}

// The host reports from threads of its own; the report waits for the game's next frame.
TEST_F(JniHostTest, AReportFromAnotherJavaThreadArrivesAtTheNextFrame) {
  int runs = 0;
  bridge()->openVideo([&] { ++runs; });
  const auto thrown = java::callString("reportVideoFromAnotherThread", "()Ljava/lang/String;");
  EXPECT_FALSE(thrown) << *thrown;
  EXPECT_EQ(runs, 0) << "delivered between frames, on the game's thread";
  stepFrames(1);
  EXPECT_EQ(runs, 1);
}

std::size_t hostMessages(engine::Engine& en) {
  return static_cast<std::size_t>(
      std::count_if(en.trace().records().begin(), en.trace().records().end(),
                    [](const auto& r) { return r.kind == "host.message"; }));
}

// Two games in one process, each on an activity of its own: each hears only its own reports,
// whichever host was made or called last.
TEST_F(JniHostTest, TwoEnginesOnTwoHostsEachReceiveOnlyTheirOwnReports) {
  engine::Engine other;
  hj::JniHost otherHost(other, {.activityClass = java::kSecondPlayerClass});
  java::installIn(java::kSecondPlayerClass, "second");  // after its host: handed at the first call
  EXPECT_EQ(otherHost.callInt("getAge", ::host::sig::kInt), 18);
  int runs = 0;
  bridge()->openVideo([&] { ++runs; });
  for (const char* holder : {java::kPlayerClass, java::kSecondPlayerClass, java::kPlayerClass})
    EXPECT_EQ(java::reportFrom(holder), std::nullopt) << holder;
  stepFrames(1);
  other.step(1.0f / 60);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(hostMessages(e), 2u);
  EXPECT_EQ(hostMessages(other), 1u);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

// A report through the messages of an engine that is gone is dropped with one line: it reaches
// no other engine, and Java sees no exception. An activity no game has called cannot report.
TEST_F(JniHostTest, AReportToAnEngineThatIsGoneIsDroppedWithOneLogLine) {
  std::vector<std::string> dropped;
  struct Restore {
    hj::DroppedMessageLog log;
    ~Restore() { hj::setDroppedMessageLog(std::move(log)); }
  } restore{hj::setDroppedMessageLog([&](std::string_view l) { dropped.emplace_back(l); })};
  {
    engine::Engine gone;
    hj::JniHost goneHost(gone, {.activityClass = java::kSecondPlayerClass});
    java::installIn(java::kSecondPlayerClass, "second");
    goneHost.callInt("getAge", ::host::sig::kInt);
  }
  int runs = 0;
  bridge()->openVideo([&] { ++runs; });
  EXPECT_EQ(java::reportFrom(java::kSecondPlayerClass), std::nullopt);
  stepFrames(1);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(hostMessages(e), 0u);
  const std::string line =
      "EngineMessages: dropped RewardNode.RewardSuccess, sent to a game engine that is gone";
  EXPECT_EQ(dropped, std::vector<std::string>{line});

  e.setService<::host::HostActivity>(host);  // the fixture's JNI host goes too
  jniHost.reset();
  EXPECT_EQ(java::reportFrom(java::kPlayerClass), std::nullopt);
  stepFrames(1);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(dropped, std::vector<std::string>(2, line));

  java::installIn(java::kSecondPlayerClass, "uncalled");
  EXPECT_EQ(java::reportFrom(java::kSecondPlayerClass),
            "java.lang.IllegalStateException: reportWatchedVideo: no game engine has called "
            "uncalled");
}

TEST_F(JniHostTest, AMethodTheActivityLacksIsLoggedInTheBridgesWordsAndAnswersZero) {
  java::setActivity("com/campaign/host/IncompleteActivity");
  EXPECT_EQ(bridge()->getAge(), 0);
  EXPECT_EQ(bridge()->nAge, 0);
  bridge()->changeState(3);  // it has changeState(String) only
  EXPECT_EQ(bridge()->getChannel(), "legacy");
  const std::string cls = "com/campaign/host/IncompleteActivity";
  // It cannot be handed the engine's messages either: said once, not at every call.
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          ::host::noSuchMethodError(cls, "setEngineMessages",
                                                    "(Lcom/campaign/host/EngineMessages;)V") +
                              " (JniHost: this activity cannot report videos)",
                          ::host::noSuchMethodError(cls, "getAge", "()I"),
                          ::host::noSuchMethodError(cls, "changeState", "(I)V"),
                      }));
}

TEST_F(JniHostTest, AnExceptionTheHostThrowsIsClearedAndLoggedWithTheMethodsName) {
  java::failWith("getChannel", "channel service down");
  java::failWith("showTip", "no toast today");
  java::failWith("openVideo", "no fill");
  EXPECT_EQ(bridge()->getChannel(), std::nullopt);
  bridge()->showTip("提示");
  int runs = 0;
  bridge()->openVideo([&] { ++runs; });
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"getChannel", "showTip", "openVideo"}));
  const std::string by = " (thrown by com/campaign/host/HostActivity.";
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "java.lang.IllegalStateException: channel service down" + by +
                              "getChannel()Ljava/lang/String;)",
                          "java.lang.IllegalStateException: no toast today" + by +
                              "showTip(Ljava/lang/String;)V)",
                          "java.lang.IllegalStateException: no fill" + by + "openVideo()V)",
                      }));
  java::failWith("getChannel", std::nullopt);
  EXPECT_EQ(bridge()->getChannel(), "scripted");
  stepFrames(1);
  EXPECT_EQ(runs, 0);
}

TEST_F(JniHostTest, TheActivityIsLookedUpAfreshAtEveryCall) {
  java::install("first");
  bridge()->getAge();
  java::install("second");
  bridge()->getAge();
  EXPECT_EQ(java::callActivity(0), "first");
  EXPECT_EQ(java::callActivity(1), "second");
  java::setActivity(nullptr);
  EXPECT_EQ(bridge()->getAge(), 0);
  bridge()->showTip("提示");
  EXPECT_EQ(errors(),
            std::vector<std::string>(
                2, "no host activity: com/campaign/host/HostPlayer.currentActivity is null"));
}

struct SettingsCase {
  const char* name;
  hj::JniHostSettings settings;
  const char* error;
};

const SettingsCase kBadSettings[] = {
    {"a holder class that is not there",
     {.activityClass = "com/campaign/host/Nowhere"},
     "java.lang.NoClassDefFoundError: com/campaign/host/Nowhere (looking up the host activity)"},
    {"a field the holder lacks",
     {.activityField = "activity"},
     "java.lang.NoSuchFieldError: activity (looking up the host activity)"},
    {"a field of another type",
     {.activityFieldType = "Lcom/campaign/host/HostActivity;"},
     "java.lang.NoSuchFieldError: currentActivity (looking up the host activity)"},
};

TEST_F(JniHostTest, TheActivitysHolderIsASettingAndAWrongOneIsLogged) {
  for (const SettingsCase& c : kBadSettings) {
    SCOPED_TRACE(c.name);
    hj::JniHost wrong(e, c.settings);
    const std::size_t before = errors().size();
    EXPECT_EQ(wrong.callInt("getAge", ::host::sig::kInt), 0);
    const auto all = errors();
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back(), c.error);
  }
  EXPECT_EQ(java::callCount(), 0);
  // None reached the activity; the fixture's host still receives its reports.
  int runs = 0;
  bridge()->openVideo([&] { ++runs; });
  java::reportVideo();
  stepFrames(1);
  EXPECT_EQ(runs, 1);
}

TEST_F(JniHostTest, AMissingMessageClassIsLoggedAndTheCallsStillWork) {
  hj::JniHost noMessages(e, {.messageClass = "com/campaign/host/NoMessages"});
  EXPECT_EQ(errors(),
            std::vector<std::string>{"java.lang.NoClassDefFoundError: com/campaign/host/NoMessages "
                                     "(JniHost: the host cannot report videos)"});
  java::callVoid("setAge", "(I)V", jint{15});
  EXPECT_EQ(noMessages.callInt("getAge", ::host::sig::kInt), 15);
}

// All the calls run in this one native frame and never return to Java, so a local reference
// left behind by any of them would stay until the thread ends; -Xcheck:jni warns as soon as a
// frame holds more than it planned for, and TearDown fails on any warning.
TEST_F(JniHostTest, AHundredThousandCallsLeaveNoLocalReferenceBehind) {
  e.trace().setKeeping(false);
  java::setString("setChannel", "vivo");
  for (int i = 0; i < 25'000; ++i) {
    ASSERT_EQ(bridge()->getChannel(), "vivo");
    bridge()->showTip("武器伤害已提升");
    bridge()->changeState(i % 7 + 1);
    ASSERT_FALSE(jniHost->callBool("getReward", ::host::sig::kBool));
  }
  EXPECT_EQ(java::callCount(), 100'000);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

// The check the test above relies on: a leak in this frame is seen and reported.
TEST_F(JniHostTest, TheLeakCheckSeesLeakedReferences) {
  JNIEnv* env = java::env();
  {
    hj::LocalFrame frame(env, 16);
    for (int i = 0; i < 100; ++i) env->NewStringUTF("left behind");
  }
  bool warned = false;
  for (const std::string& line : hj::jvmOutput())
    warned = warned || line.find("JNI local refs") != std::string::npos;
  EXPECT_TRUE(warned) << "-Xcheck:jni did not report 100 references in a frame planned for 16";
  hj::clearJvmOutput();
}

}  // namespace
