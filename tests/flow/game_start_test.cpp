// The splash components: only a bar filled exactly to 1 leads on.
#include "flow/game_start.h"

#include <gtest/gtest.h>

#include "flow/game_start1.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/image.h"

using namespace game;

namespace {

// One frame at 60 frames per second, the step the splash tests advance by.
constexpr float kFrame = 1.0f / 60;

// The scene holds gamestart and gamestart1 on separate objects that read the same bar, so filling
// it sets off both: one swaps the panels, the other changes the scene.
class Splash : public ::testing::Test {
 protected:
  Splash() {
    e.addScene("splash", [this](engine::Engine& en) {
      bar = &en.createObject("Bar").addComponent<engine::Image>();
      bar->setFillAmount(0);
      startPanel = &en.createObject("Start");
      startPanel->setActive(false);
      loading = &en.createObject("Loading");
      auto& s = en.createObject("Splash").addComponent<gamestart>();
      s.start_ = startPanel;
      s.loading = loading;
      s.bar = bar;
      en.createObject("Splash1").addComponent<gamestart1>().bar = bar;
    });
    e.addScene("start", [](engine::Engine&) {});
    // Loading here fills the pointers before a test body runs, while the components do not start
    // until the first frame.
    e.loadSceneNow("splash");
  }
  void frame() { e.step(kFrame); }

  engine::Engine e;
  engine::Image* bar = nullptr;
  engine::Object* startPanel = nullptr;
  engine::Object* loading = nullptr;
};

TEST_F(Splash, StartsTheClockAgain) {
  // The clock is stopped before the first frame because the components start in that frame.
  e.setTimeScale(0);
  frame();
  EXPECT_EQ(e.timeScale(), 1.0f);
}

TEST_F(Splash, ABarShortOfFullLeadsNowhere) {
  // 0.99999f is still a different float from 1.0f, so a check that rounded or allowed a tolerance
  // would fail here.
  for (float fill : {0.0f, 0.5f, 0.999f, 0.99999f}) {
    bar->setFillAmount(fill);
    frame();
    frame();
    EXPECT_FALSE(startPanel->activeSelf()) << fill;
    EXPECT_TRUE(loading->activeSelf()) << fill;
    EXPECT_EQ(e.activeSceneName(), "splash") << fill;
  }
}

TEST_F(Splash, AFullBarShowsTheStartPanel) {
  e.find("Splash1")->setActive(false);  // keep the scene, and with it the panels, up
  frame();
  bar->setFillAmount(1.0f);
  frame();
  EXPECT_TRUE(startPanel->activeSelf());
  EXPECT_FALSE(loading->activeSelf());
}

TEST_F(Splash, AFullBarLoadsTheMainMenu) {
  // This frame starts the components while the bar is still empty.
  frame();
  bar->setFillAmount(1.0f);
  frame();  // the splash scene's objects are gone after this frame
  EXPECT_EQ(e.activeSceneName(), "start");
}

}  // namespace
