// The pain flash: the texture tinted with the given colour fades out over game time and the
// overlay removes itself; alphas above 1 (heavy hits) fade from where they start.
#include "platform/character_kit/pain_fade.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace {

TEST(PainFade, FadesOutOverItsLengthAndGoes) {
  engine::Engine e;
  engine::Object& o = e.createObject("Flash");
  auto& gui = o.addComponent<engine::GuiTexture>();
  o.addComponent<kit::PainFade>().fadeIn({0.221f, 0, 0, 2}, engine::Texture{"player/pain"}, 0.75f);
  EXPECT_EQ(gui.texture.path, "player/pain");
  EXPECT_EQ(gui.color, (engine::Color{0.221f, 0, 0, 2}));
  for (int i = 0; i < 15; ++i) e.step(0.025f);  // 0.375 s: half-way
  EXPECT_NEAR(gui.color.a, 1, 1e-4f);
  EXPECT_EQ(gui.color.r, 0.221f);
  for (int i = 0; i < 14; ++i) e.step(0.025f);
  EXPECT_NE(e.find("Flash"), nullptr);
  e.step(0.025f);
  EXPECT_EQ(e.find("Flash"), nullptr);
}

}  // namespace
