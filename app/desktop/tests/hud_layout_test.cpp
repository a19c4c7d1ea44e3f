// The HUD as the player sees it in a running level: the readouts the player creates at the
// origin, the help line, the crosshair and the level's own canvas must not land on top of each
// other at any of the common window sizes.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_session.h"
#include "ui_layout.h"

namespace desktop {
namespace {

// Latin letters about half as wide as they are tall, Chinese ones square: near enough to the
// real font to catch a collision.
engine::Vec2 measure(const std::string& text, float px) {
  float w = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    w += n == 1 ? px * 0.55f : px;
    i += n;
  }
  return {w, px * 1.2f};
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Level {
  const char* content;
  const char* scene;
};

TEST(HudLayout, ReadoutsHelpAndCanvasTextsStayApartAtCommonSizes) {
  const std::string root = CAMPAIGN_SOURCE_DIR;
  const Level levels[] = {{"/app/desktop/tests/scenes", "renderlevel"},
                          {"/tests/scenarios/player/scenes", "playerlevel"},
                          {"/content", "level1"}};
  for (const Level& level : levels) {
    const auto session = testSession(level.scene, 150, root + level.content);
    Session& s = *session;
    ASSERT_EQ(s.engine().activeSceneName(), level.scene);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{1920, 1080}}) {
      SCOPED_TRACE(std::string(level.scene) + " at " + std::to_string(w) + "x" + std::to_string(h));
      const UiFrame f = layoutUi(s.engine(), w, h, measure);
      // Shadows (the readouts' dimmer copies just behind them) do not count.
      std::vector<const UiItem*> texts;
      for (const UiItem& i : f.items)
        if (i.kind == UiKind::Text && i.color.a > 0.9f && !i.text.empty()) texts.push_back(&i);
      ASSERT_GE(texts.size(), 3u);
      for (const UiItem* t : texts) {
        EXPECT_GE(t->rect.x, 0) << t->text;
        EXPECT_GE(t->rect.y, 0) << t->text;
        EXPECT_LE(t->rect.x + t->rect.w, static_cast<float>(w)) << t->text;
        EXPECT_LE(t->rect.y + t->rect.h, static_cast<float>(h)) << t->text;
      }
      // Nor does a banner advert, which stays up from the main menu into the levels.
      const ScreenRect banner = bannerRect(w, h);
      for (const UiItem& i : f.items)
        if (i.kind == UiKind::Image && i.rect.w < static_cast<float>(w) / 2 && i.color.a > 0.1f) {
          EXPECT_FALSE(overlap(i.rect, banner)) << "a HUD picture at x " << i.rect.x;
        }
      for (const UiItem* t : texts) EXPECT_FALSE(overlap(t->rect, banner)) << t->text;
      for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b)
          EXPECT_FALSE(overlap(texts[a]->rect, texts[b]->rect))
              << '"' << texts[a]->text << "\" and \"" << texts[b]->text << '"';
    }
  }
}

}  // namespace
}  // namespace desktop
