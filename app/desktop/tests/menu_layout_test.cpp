// The start screen's panels as a player opens them: each lies whole inside the window, about its
// middle, at the common window sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/engine/widgets/button.h"
#include "test_session.h"
#include "ui_layout.h"

namespace desktop {
namespace {

engine::Vec2 measure(const std::string& text, float px) {
  return {static_cast<float>(text.size()) * px * 0.55f, px * 1.2f};
}

TEST(MenuLayout, TheSettingsPanelOpensWholeInTheMiddleOfTheWindow) {
  const auto session = testSession("start", 60);
  Session& s = *session;
  engine::Object* settings = s.engine().findByPath("Canvas/Menu/StartPanel/Settings");
  ASSERT_TRUE(settings);
  settings->getComponent<engine::Button>()->click();
  for (int i = 0; i < 60; ++i) s.engine().step(1.0f / 60);
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const UiFrame f = layoutUi(s.engine(), w, h, measure);
    float left = 1e9f, right = -1e9f;
    int buttons = 0;
    for (const UiItem& i : f.items) {
      if (i.kind != UiKind::ButtonFace) continue;
      ++buttons;
      EXPECT_GE(i.rect.x, 0);
      EXPECT_GE(i.rect.y, 0);
      EXPECT_LE(i.rect.x + i.rect.w, static_cast<float>(w));
      EXPECT_LE(i.rect.y + i.rect.h, static_cast<float>(h));
      left = std::min(left, i.rect.x);
      right = std::max(right, i.rect.x + i.rect.w);
    }
    EXPECT_EQ(buttons, 5);  // sound (on or off), music (on or off), privacy, difficulty, close
    EXPECT_NEAR((left + right) / 2, static_cast<float>(w) / 2, 2);
  }
}

}  // namespace
}  // namespace desktop
