// The health notice and its launch step on a scene list built in code: "boot", "health" (the
// notice with its picture, the bridge and the reward controller), "start".
#include "host/health.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/constant.h"
#include "host/jian_kang.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/host/scripted_host.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

class HealthTest : public ::testing::Test {
 protected:
  explicit HealthTest(bool launchSteps = false)
      : e(settings(launchSteps)), scripted(std::make_shared<host::ScriptedHost>(e)) {
    e.setService<host::HostActivity>(scripted);
    e.setPlatform(engine::RuntimePlatform::Android);
    e.addScene("boot", [](engine::Engine&) {});
    e.addScene("health", [this](engine::Engine& en) {
      en.createObject("Bridge").addComponent<Constant>().isTest = testMode;
      engine::Object& img = en.createObject("HealthImg");
      img.setActive(!noticeStartsHidden);
      en.dontDestroyOnLoad(&img);  // still there to look at once the main menu has replaced it
      en.createObject("Health").addComponent<health>().healthImg = &img;
    });
    e.addScene("start", [](engine::Engine&) {});
  }

  static engine::EngineSettings settings(bool launchSteps) {
    engine::EngineSettings s;
    s.launchSteps = launchSteps;
    return s;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  bool noticeShown() const { return e.findByPath("HealthImg")->activeSelf(); }

  bool testMode = false;
  bool noticeStartsHidden = false;
  engine::Engine e;
  std::shared_ptr<host::ScriptedHost> scripted;
};

struct ChannelCase {
  const char* name;
  bool testMode;
  host::JavaString channel;
  bool notice;
  const char* lang;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
  *os << c.name;
}

class HealthByChannel : public HealthTest, public ::testing::WithParamInterface<ChannelCase> {};

// The notice shows 3 s of game time and then the main menu follows; the channels without it go
// on in the first frame. Either way the channel's default language is written.
TEST_P(HealthByChannel, ShowsTheNoticeOrGoesStraightOn) {
  const ChannelCase& c = GetParam();
  testMode = c.testMode;
  noticeStartsHidden = c.notice;  // the start step must switch it, whichever way it goes
  scripted->answers().channel = c.channel;
  e.prefs().setString("lang", "fr");
  ASSERT_TRUE(e.loadSceneNow("health"));
  frames(1);
  EXPECT_EQ(noticeShown(), c.notice);
  EXPECT_EQ(e.prefs().getString("lang"), c.lang);
  if (!c.notice) {
    EXPECT_EQ(e.activeSceneName(), "start");
    return;
  }
  frames(179);  // 2.983 s after the start step
  EXPECT_EQ(e.activeSceneName(), "health");
  frames(1);
  EXPECT_EQ(e.activeSceneName(), "start");
}

INSTANTIATE_TEST_SUITE_P(
    Channels, HealthByChannel,
    ::testing::Values(ChannelCase{"TestMode", true, std::string("xiaomi"), false, "zh"},
                      ChannelCase{"None", false, std::string("none"), false, "zh"},
                      ChannelCase{"Overseas", false, std::string("overseas"), false, "en"},
                      ChannelCase{"Hwedu", false, std::string("hwedu"), false, "zh"},
                      ChannelCase{"Xiaomi", false, std::string("xiaomi"), true, "zh"},
                      ChannelCase{"Hw", false, std::string("hw"), true, "zh"},
                      ChannelCase{"JavaNull", false, std::nullopt, true, "zh"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HealthTest, TheNoticeWaitsInGameTime) {
  scripted->answers().channel = std::string("vivo");
  ASSERT_TRUE(e.loadSceneNow("health"));
  frames(1);
  e.setTimeScale(0);
  frames(400);
  EXPECT_EQ(e.activeSceneName(), "health");
  e.setTimeScale(1);
  frames(180);
  EXPECT_EQ(e.activeSceneName(), "start");
}

TEST_F(HealthTest, AskTheChannelOnce) {
  scripted->answers().channel = std::string("overseas");
  ASSERT_TRUE(e.loadSceneNow("health"));
  frames(1);
  EXPECT_EQ(scripted->callCount("getChannel"), 1u);
}

// ---- the launch step ----

struct LaunchCase {
  const char* first;
  std::optional<std::string> loadsNext;
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
  *os << "first scene " << c.first;
}

class LaunchStep : public HealthTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchStep, BringsAnyOtherFirstSceneToTheNotice) {
  ASSERT_TRUE(e.loadSceneNow(GetParam().first));
  health::Initialize(e);
  frames(1);
  EXPECT_EQ(e.activeSceneName(), GetParam().loadsNext.value_or(GetParam().first));
}

INSTANTIATE_TEST_SUITE_P(FirstScenes, LaunchStep,
                         ::testing::Values(LaunchCase{"boot", "health"},
                                           LaunchCase{"start", "health"},
                                           LaunchCase{"health", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.first); });

TEST(LaunchStepWithoutNotice, LeavesAListWithoutTheNoticeAlone) {
  engine::Engine e;
  e.addScene("menu", [](engine::Engine&) {});
  ASSERT_TRUE(e.loadSceneNow("menu"));
  health::Initialize(e);
  e.step(kFrame);
  EXPECT_EQ(e.activeSceneName(), "menu");
  EXPECT_TRUE(e.logLines().empty()) << e.logLines().front();
}

class Launch : public HealthTest {
 protected:
  Launch() : HealthTest(true) { testMode = true; }
};

// A launching engine runs the step by itself: first scene, then the notice, then the menu; and
// only once, so later loads go where they are sent.
TEST_F(Launch, GoesFromTheFirstSceneThroughTheNoticeToTheMainMenu) {
  ASSERT_TRUE(e.loadSceneNow("boot"));
  frames(1);
  EXPECT_EQ(e.activeSceneName(), "health");
  frames(1);
  EXPECT_EQ(e.activeSceneName(), "start");
  e.loadScene("boot");
  frames(2);
  EXPECT_EQ(e.activeSceneName(), "boot");
}

TEST_F(HealthTest, AnEngineThatDoesNotLaunchRunsNoLaunchStep) {
  ASSERT_TRUE(e.loadSceneNow("boot"));
  frames(2);
  EXPECT_EQ(e.activeSceneName(), "boot");
}

// ---- the plainer notice ----

TEST(JianKangTest, LeadsToTheMainMenuAfterFourSeconds) {
  engine::Engine e;
  e.addScene("notice", [](engine::Engine& en) { en.createObject("N").addComponent<JianKang>(); });
  e.addScene("start", [](engine::Engine&) {});
  ASSERT_TRUE(e.loadSceneNow("notice"));
  for (int i = 0; i < 240; ++i) e.step(kFrame);  // the start step ran in frame 1: 3.983 s
  EXPECT_EQ(e.activeSceneName(), "notice");
  e.step(kFrame);
  EXPECT_EQ(e.activeSceneName(), "start");
}

}  // namespace
