// The fade overlay: in from a colour or out to it over game time, then gone; a fade out holds
// its colour a second first; nothing moves while the time scale is 0.
#include "platform/character_kit/screen_fade.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace {

class ScreenFadeTest : public ::testing::Test {
 protected:
  kit::ScreenFade& make() {
    engine::Object& o = e.createObject("Fade");
    gui = &o.addComponent<engine::GuiTexture>();
    return o.addComponent<kit::ScreenFade>();
  }
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) e.step(0.02f);
  }
  bool exists() { return e.find("Fade") != nullptr; }
  engine::Engine e;
  engine::GuiTexture* gui = nullptr;
};

TEST_F(ScreenFadeTest, FadeInClearsAndRemovesItself) {
  make().fade(engine::Color::black(), 2, true);
  EXPECT_EQ(gui->color, engine::Color::black());
  seconds(1);
  EXPECT_NEAR(gui->color.a, 0.5f, 1e-5f);
  seconds(1);
  EXPECT_FALSE(exists());
}

TEST_F(ScreenFadeTest, FadeOutDarkensHoldsThenGoes) {
  kit::ScreenFade& f = make();
  f.fade({1, 0, 0, 0.8f}, 2, false);
  EXPECT_EQ(gui->color.a, 0);
  seconds(0.5f);
  EXPECT_NEAR(gui->color.a, 0.2f, 1e-5f);
  EXPECT_NEAR(f.progress(), 0.25f, 1e-5f);
  seconds(1.5f);
  EXPECT_NEAR(gui->color.a, 0.8f, 1e-5f);
  seconds(0.9f);
  EXPECT_TRUE(exists()) << "holds the colour one more second";
  seconds(0.2f);
  EXPECT_FALSE(exists());
}

TEST_F(ScreenFadeTest, StandsStillWhileTimeIsFrozen) {
  make().fade(engine::Color::black(), 2, false);
  seconds(1);
  e.setTimeScale(0);
  seconds(10);
  EXPECT_NEAR(gui->color.a, 0.5f, 1e-5f);
  EXPECT_TRUE(exists());
  e.setTimeScale(1);
  seconds(1);
  EXPECT_NEAR(gui->color.a, 1, 1e-5f);
}

}  // namespace
