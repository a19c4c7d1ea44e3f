// The menu's host-service buttons on a scene built in code: one button of every kind (and two
// numbers that name no kind) beside the bridge and the reward controller, on a scripted host.
#include "host/button_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/constant.h"
#include "host/reward_controller.h"
#include "host/reward_node.h"
#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/widgets/image.h"
#include "platform/engine/widgets/text.h"
#include "platform/host/scripted_host.h"

using namespace game;

namespace {

// Checks which ButtonMgr buttons show on each host channel, how often they ask the host, what the
// age badge displays and what clicks lead to. ButtonMgrScene installs a ScriptedHost as the
// engine's host service; load fills in its answers, builds the menu and steps one frame. Tests
// then read object visibility, host call counts, log lines or prefs. Answers and stored prefs have
// to be in place before that first frame, because the buttons decide once and do not look again.
constexpr int REWARD = 0, MOREGAME = 2, YINSI = 3, KEFU = 4, EXIT = 5, AGE = 6, LANG = 7, ICON = 8,
              AGRBt = 9;
constexpr int kKinds[] = {REWARD, MOREGAME, YINSI, KEFU, EXIT, AGE, LANG, ICON, AGRBt};
// shownKinds looks at these as well, and no expected set contains 1 or 10, so a button without a
// kind that stays visible fails the test.
constexpr int kNoKind[] = {1, 10};
constexpr const char* kSceneOverride = "scene/override";

struct Host {
  // A case that lists fewer fields keeps these defaults: {false, "hw"} means age 18, no reward and
  // the native icon on.
  bool testMode = false;
  // Can also hold no value, which stands for a Java null and is not the same as the string "none".
  host::JavaString channel = std::string("xiaomi");
  int age = 18;
  bool reward = false;
  bool nativeIcon = true;
};

engine::EngineSettings withShippedContent() {
  engine::EngineSettings s;
  // The badge tests expect pictures such as My/Textrues/16 to be found, so they depend on what
  // this folder holds.
  s.contentRoot = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  return s;
}

std::string buttonName(int kind) {
  return "Btn" + std::to_string(kind);
}

class ButtonMgrScene : public ::testing::Test {
 protected:
  ButtonMgrScene() : e(withShippedContent()), scripted(std::make_shared<host::ScriptedHost>(e)) {
    // The bridge talks to the host only on Android with isTest off; on another platform the
    // scripted answers would not be used.
    e.setPlatform(engine::RuntimePlatform::Android);
    e.setService<host::HostActivity>(scripted);
  }

  // Loads the menu and runs its first frame, in which every button decides.
  void load(const Host& h, bool withBridge = true) {
    scripted->answers().channel = h.channel;
    scripted->answers().age = h.age;
    scripted->answers().reward = h.reward;
    e.addScene("menu", [h, withBridge](engine::Engine& en) {
      if (withBridge) en.createObject("Bridge").addComponent<Constant>().isTest = h.testMode;
      en.createObject("Rewards").addComponent<RewardController>().isShowNativeIcon = h.nativeIcon;
      en.createObject("RewardNode").addComponent<RewardNode>();
      for (int k : kKinds) addButton(en, k);
      for (int k : kNoKind) addButton(en, k);
    });
    ASSERT_TRUE(e.loadSceneNow("menu"));
    frames(1);
  }

  static void addButton(engine::Engine& en, int kind) {
    engine::Object& b = en.createObject(buttonName(kind));
    // The cast also lets 1 and 10 through, which match no kind.
    b.addComponent<ButtonMgr>().name = static_cast<BTN>(kind);
    // Only the age button has children: a picture and a label, under the names ButtonMgr declares
    // for them.
    if (kind != AGE) return;
    auto& picture = en.createObject(ButtonMgr::kBadgePicture, &b).addComponent<engine::Image>();
    // A marker that shows whether the component touched the picture: a rating of 17 or less
    // replaces or empties it, 18 and above leaves it as it is.
    picture.overrideSprite = {kSceneOverride};
    en.createObject(ButtonMgr::kBadgeLabel, &b).addComponent<engine::Text>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(1.0f / 60);
  }
  std::set<int> shownKinds() const {
    std::set<int> out;
    for (int k : kKinds)
      if (button(k).activeSelf()) out.insert(k);
    for (int k : kNoKind)
      if (button(k).activeSelf()) out.insert(k);
    return out;
  }
  // The result is dereferenced unchecked, so the button must be in the loaded scene. Hidden
  // buttons have to be found too, since shownKinds asks each one for its state.
  engine::Object& button(int kind) const { return *e.findByPath(buttonName(kind)); }
  ButtonMgr& mgr(int kind) const { return *button(kind).getComponent<ButtonMgr>(); }
  engine::Object& badge(const char* child) const {
    return *e.findByPath(buttonName(AGE) + "/" + child);
  }
  // Compares whole lines, so a longer line that merely contains the text does not count.
  bool logged(const std::string& line) const {
    for (const auto& l : e.logLines())
      if (l == line) return true;
    return false;
  }

  engine::Engine e;
  std::shared_ptr<host::ScriptedHost> scripted;
};

// ---- which buttons show ----

struct ChannelCase {
  const char* name;
  Host host;
  std::set<int> shown;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
  *os << c.name;
}

class ButtonsByChannel : public ButtonMgrScene,
                         public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ButtonsByChannel, ShowExactlyTheButtonsOfTheChannel) {
  load(GetParam().host);
  // Comparing whole sets catches both a missing and an extra button. In the Hw case REWARD is
  // absent because the host offers no reward, and MOREGAME and KEFU because that channel does not
  // have them.
  EXPECT_EQ(shownKinds(), GetParam().shown);
}

// Test mode answers "none" and no reward, whatever the host would say.
INSTANTIATE_TEST_SUITE_P(
    Channels, ButtonsByChannel,
    ::testing::Values(
        ChannelCase{"TestMode", {true, std::string("hw"), 16, true}, {EXIT, ICON}},
        ChannelCase{"Hw", {false, std::string("hw")}, {YINSI, EXIT, AGE, LANG, ICON, AGRBt}},
        ChannelCase{"Overseas", {false, std::string("overseas")}, {EXIT, ICON}},
        ChannelCase{"NoneOnTheDevice", {false, std::string("none")}, {EXIT, ICON}},
        ChannelCase{"XiaomiWithVideos",
                    {false, std::string("xiaomi"), 18, true},
                    {REWARD, YINSI, EXIT, ICON}},
        ChannelCase{"Oppo", {false, std::string("oppo")}, {MOREGAME, YINSI, KEFU, EXIT, AGE, ICON}},
        ChannelCase{"Vivo", {false, std::string("vivo")}, {YINSI, KEFU, EXIT, AGE, ICON}},
        ChannelCase{"Hwedu", {false, std::string("hwedu")}, {YINSI, KEFU, EXIT, ICON}},
        ChannelCase{"Hwiaa", {false, std::string("hwiaa")}, {YINSI, EXIT, AGE, ICON, AGRBt}},
        ChannelCase{"JavaNull", {false, std::nullopt}, {YINSI, EXIT, ICON}},
        ChannelCase{"CaseSensitive", {false, std::string("HW")}, {YINSI, EXIT, ICON}},
        ChannelCase{"NoNativeIcon",
                    {false, std::string("hw"), 18, false, false},
                    {YINSI, EXIT, AGE, LANG, AGRBt}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ButtonMgrScene, DecidesOnceAtStart) {
  load({false, std::string("oppo")});
  // The host now names a channel that would leave only EXIT and ICON, so a button that decided
  // again in the next five frames would change the set.
  scripted->answers().channel = std::string("overseas");
  frames(5);
  EXPECT_EQ(shownKinds(), (std::set<int>{MOREGAME, YINSI, KEFU, EXIT, AGE, ICON}));
}

TEST_F(ButtonMgrScene, WithoutABridgeOnlyTheHostFreeButtonsShow) {
  load({}, false);
  // EXIT and ICON do not depend on the channel, so they still show when there is no bridge to ask.
  EXPECT_EQ(shownKinds(), (std::set<int>{EXIT, ICON}));
  EXPECT_TRUE(logged("ButtonMgr.start: no Constant bridge is registered"));
}

// ---- how often the host is asked ----

struct AskCase {
  int kind;
  const char* channel;
  bool shown;
  std::size_t asks;  // getChannel calls: every comparison asks anew
};

void PrintTo(const AskCase& c, std::ostream* os) {
  *os << "kind " << c.kind << " on " << c.channel;
}

class ChannelAsks : public ButtonMgrScene, public ::testing::WithParamInterface<AskCase> {};

TEST_P(ChannelAsks, EveryComparisonAsksTheHostAgain) {
  const AskCase& c = GetParam();
  // Builds a scene with a single button instead of calling load, so the count belongs to that
  // button alone. The EXIT case expects 0, so the bridge and the reward controller must not ask
  // for the channel either.
  e.addScene("menu", [c](engine::Engine& en) {
    en.createObject("Bridge").addComponent<Constant>().isTest = false;
    en.createObject("Rewards").addComponent<RewardController>();
    addButton(en, c.kind);
  });
  scripted->answers().channel = std::string(c.channel);
  ASSERT_TRUE(e.loadSceneNow("menu"));
  frames(1);
  EXPECT_EQ(button(c.kind).activeSelf(), c.shown);
  // Comparisons stop as soon as the outcome is settled. YINSI is ruled out by "none" after one ask
  // and by "overseas" after two, and "xiaomi" passes both, again with two asks. KEFU accepts
  // "oppo" at the first ask but reaches "hwedu" only at the third.
  EXPECT_EQ(scripted->callCount("getChannel"), c.asks);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ChannelAsks,
    ::testing::Values(AskCase{YINSI, "xiaomi", true, 2}, AskCase{YINSI, "none", false, 1},
                      AskCase{YINSI, "overseas", false, 2}, AskCase{KEFU, "hwedu", true, 3},
                      AskCase{KEFU, "oppo", true, 1}, AskCase{AGE, "hw", true, 4},
                      AskCase{AGRBt, "xiaomi", false, 2}, AskCase{EXIT, "xiaomi", true, 0}),
    [](const auto& p) { return "Kind" + std::to_string(p.param.kind) + "On" + p.param.channel; });

// ---- the age badge ----

struct AgeCase {
  int age;
  bool pictureShown;
  bool labelShown;
  // Empty means the component cleared the scene's override because no picture exists for the
  // rating, as for 17 and -1.
  std::string override;  // the picture's override after start
  // Two getAge calls when the picture is used, one when the label shows instead.
  std::size_t ageAsks;
};

void PrintTo(const AgeCase& c, std::ostream* os) {
  *os << "age " << c.age;
}

class AgeBadge : public ButtonMgrScene, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(AgeBadge, ShowsThePictureOfTheRatingOrTheLabel) {
  const AgeCase& c = GetParam();
  // The hw channel shows the age button, without which the badge would not be set up at all.
  load({false, std::string("hw"), c.age});
  ASSERT_TRUE(button(AGE).activeSelf());
  EXPECT_EQ(badge(ButtonMgr::kBadgePicture).activeSelf(), c.pictureShown);
  EXPECT_EQ(badge(ButtonMgr::kBadgeLabel).activeSelf(), c.labelShown);
  EXPECT_EQ(badge(ButtonMgr::kBadgePicture).getComponent<engine::Image>()->overrideSprite.path,
            c.override);
  EXPECT_EQ(scripted->callCount("getAge"), c.ageAsks);
}

// The shipped pictures cover 8, 12 and 16; any other rating up to 17 falls back to the image's
// own picture. Above 17 the picture is hidden and left as the scene set it.
INSTANTIATE_TEST_SUITE_P(Ratings, AgeBadge,
                         ::testing::Values(AgeCase{16, true, false, "My/Textrues/16", 2},
                                           AgeCase{8, true, false, "My/Textrues/8", 2},
                                           AgeCase{12, true, false, "My/Textrues/12", 2},
                                           AgeCase{17, true, false, "", 2},
                                           AgeCase{-1, true, false, "", 2},
                                           AgeCase{18, false, true, kSceneOverride, 1},
                                           AgeCase{40, false, true, kSceneOverride, 1}),
                         [](const auto& p) {
                           // Turns -1 into Minus1, as a minus sign is not allowed in a GoogleTest
                           // name.
                           const int age = p.param.age;
                           return (age < 0 ? "Minus" : "") + std::to_string(age < 0 ? -age : age);
                         });

TEST_F(ButtonMgrScene, TheAgeBadgeOfAChannelWithoutItIsLeftAlone) {
  load({false, std::string("xiaomi"), 16});
  EXPECT_FALSE(button(AGE).activeSelf());
  EXPECT_EQ(scripted->callCount("getAge"), 0u);
  // A rating of 16 would hide the label if the badge were set up. On this channel the button is
  // hidden first, so the label keeps the state it was created with and the host is not asked for
  // the age.
  EXPECT_TRUE(badge(ButtonMgr::kBadgeLabel).activeSelf());
}

// ---- click operations ----

TEST_F(ButtonMgrScene, ClicksReachTheHostThroughTheBridge) {
  load({false, std::string("hw")});
  // Drops the calls made while the menu loaded, leaving only those of the four clicks below.
  scripted->clearCalls();
  mgr(EXIT).exit();
  mgr(YINSI).clickYS();
  // This button is hidden on hw, but the method is called directly and must still reach the host.
  mgr(MOREGAME).more();
  mgr(AGE).ClickAge();
  std::vector<std::string> methods;
  for (const auto& call : scripted->calls()) methods.push_back(call.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"exit", "clickYS", "moreGame", "clickAge"}));
  EXPECT_FALSE(e.quitRequested()) << "on the device the host runs its own exit flow";
}

TEST_F(ButtonMgrScene, TheRewardButtonGrantsNothingButItsLogLine) {
  load({false, std::string("xiaomi"), 18, true});
  // Marks the end of the trace before the click, so writes made during loading are not blamed on
  // the reward.
  const std::size_t traced = e.trace().records().size();
  mgr(REWARD).clickReward();
  EXPECT_EQ(scripted->callCount("openVideo"), 1u);
  EXPECT_FALSE(logged("激励回调成功")) << "not before the host reports the video";
  // Plays the host's part in reporting the finished video. The log line is looked for only after
  // another frame.
  scripted->grantVideo();
  frames(1);
  EXPECT_TRUE(logged("激励回调成功"));
  // Checks just the records added since the click; a pref.write among them would mean that the
  // reward stored something.
  for (std::size_t i = traced; i < e.trace().records().size(); ++i)
    EXPECT_NE(e.trace().records()[i].kind, "pref.write");
}

struct LangCase {
  // No key and a stored empty string are separate cases, though both lead to zh.
  std::optional<std::string> stored;
  // Only zh turns into en. An unknown language such as fr goes to zh, the same as en does.
  std::string next;
};

void PrintTo(const LangCase& c, std::ostream* os) {
  *os << (c.stored ? "\"" + *c.stored + "\"" : std::string("no key"));
}

class ChangeLang : public ButtonMgrScene, public ::testing::WithParamInterface<LangCase> {};

TEST_P(ChangeLang, SwitchesToEnglishOnlyFromChinese) {
  if (GetParam().stored) e.prefs().setString("lang", *GetParam().stored);
  load({false, std::string("hw")});
  // Live before the switch, so the switch must reach it (with no key stored, creating it would
  // store the channel's default first).
  if (GetParam().stored) LocalizationManager::GetInstance(e);
  mgr(LANG).changeLang();
  EXPECT_EQ(e.prefs().getString("lang"), GetParam().next);
  // The stored key and the live manager must agree after the switch. In the NoKey case the test
  // itself first asks for the manager here, after the key has been checked.
  EXPECT_EQ(LocalizationManager::GetInstance(e).language, GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Stored, ChangeLang,
                         ::testing::Values(LangCase{"zh", "en"}, LangCase{"en", "zh"},
                                           LangCase{"fr", "zh"}, LangCase{"", "zh"},
                                           LangCase{std::nullopt, "zh"}),
                         [](const auto& p) {
                           if (!p.param.stored) return std::string("NoKey");
                           // An empty string cannot serve as a test name, so that case gets a word
                           // of its own.
                           return p.param.stored->empty() ? std::string("Empty") : *p.param.stored;
                         });

TEST_F(ButtonMgrScene, ChangeLangTogglesBackAndForth) {
  e.prefs().setString("lang", "zh");
  load({false, std::string("hw")});
  mgr(LANG).changeLang();
  // The second call must start from the en left by the first; working from the language at load
  // would give en again.
  mgr(LANG).changeLang();
  EXPECT_EQ(e.prefs().getString("lang"), "zh");
  EXPECT_EQ(LocalizationManager::GetInstance(e).language, "zh");
}

}  // namespace
