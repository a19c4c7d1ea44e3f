// A splash bar fills over its duration of real time, also while the game is frozen, and ends on
// exactly 1, the value the splash components wait for.
#include "platform/engine/widgets/fill_tween.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/widgets/image.h"

namespace {

TEST(FillTween, FillsOverItsDurationAndEndsOnExactlyOne) {
  engine::Engine e;
  engine::Object& bar = e.createObject("Bar");
  engine::Image& image = bar.addComponent<engine::Image>();
  bar.addComponent<engine::FillTween>().duration = 0.5f;
  e.setTimeScale(0);
  e.step(0.1f);
  EXPECT_GT(image.fillAmount(), 0.0f);
  EXPECT_LT(image.fillAmount(), 0.5f);
  for (int i = 0; i < 3; ++i) e.step(0.1f);
  EXPECT_LT(image.fillAmount(), 1.0f);
  e.step(0.1f);
  EXPECT_EQ(image.fillAmount(), 1.0f);
  e.step(0.1f);
  EXPECT_EQ(image.fillAmount(), 1.0f);
}

}  // namespace
