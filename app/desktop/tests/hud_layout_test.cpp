// The HUD as the player sees it in a running level: the readouts the player creates at the
// origin, the help line, the crosshair and the level's own canvas must not land on top of each
// other at any of the common window sizes.
#include <gtest/gtest.h>

#include <filesystem>

#include "control_texts.h"
#include "flow/controller.h"
#include "level/level_brief.h"
#include "localization/localization_manager.h"
#include "options_view.h"
#include "platform/engine/widgets/button.h"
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

// The last picture drawn over the whole 1280 × 720 window (a panel's backdrop), or the item
// count where there is none.
std::size_t topmostBackdrop(const UiFrame& f) {
  std::size_t backdrop = f.items.size();
  for (std::size_t i = 0; i < f.items.size(); ++i)
    if (f.items[i].kind == UiKind::Image && f.items[i].rect.w >= 1280 && f.items[i].rect.h >= 720 &&
        f.items[i].color.a > 0.1f)
      backdrop = i;
  return backdrop;
}

struct Level {
  const char* content;
  const char* scene;
};

TEST(HudLayout, ReadoutsHelpAndCanvasTextsStayApartAtCommonSizes) {
  const std::string root = CAMPAIGN_SOURCE_DIR;
  const Level levels[] = {{"/app/desktop/tests/scenes", "renderlevel"},
                          {"/tests/scenarios/player/scenes", "playerlevel"},
                          {"/content", "level1"},
                          {"/content", "level4"},  // the time left under the title
                          {"/content", "level7"},  // hunger and thirst beside the objective
                          {"/content", "level9"}};
  for (const Level& level : levels) {
    const auto session = testSession(level.scene, 150, root + level.content);
    Session& s = *session;
    ASSERT_EQ(s.engine().activeSceneName(), level.scene);
    // In play, past the briefing: the objective shows.
    if (auto* brief = s.engine().findComponent<game::LevelBrief>()) brief->Close();
    for (int i = 0; i < 30; ++i) s.engine().step(1.0f / 60);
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
      // The bars (health, hunger, thirst: long and thin) lie clear of every text and of each
      // other; a bar's fill lies on its own track, which is the same rectangle.
      std::vector<const UiItem*> bars;
      for (const UiItem& i : f.items)
        if (i.kind == UiKind::Image && i.rect.w > 4 * i.rect.h && i.color.a > 0.1f)
          bars.push_back(&i);
      for (const UiItem* b : bars) {
        for (const UiItem* t : texts)
          EXPECT_FALSE(overlap(b->rect, t->rect))
              << "a bar at y " << b->rect.y << " and \"" << t->text << '"';
        for (const UiItem* o : bars)
          if (o != b && (o->rect.x != b->rect.x || o->rect.y != b->rect.y)) {
            EXPECT_FALSE(overlap(b->rect, o->rect))
                << "bars at y " << b->rect.y << " and " << o->rect.y;
          }
      }
      if (std::string(level.scene) == "level7") {
        EXPECT_GE(bars.size(), 5u) << "health and two needs";
      }
    }
  }
}

// Level 1 as the desktop shows it, in both languages and with either device's wording: the HUD's
// texts, the desktop's notice and frame counter stay apart; paused, failed or cleared, the
// panel's buttons, their labels and the options button stay apart too.
TEST(HudLayout, TheDesktopsWordingAndThePausePanelStayApartAtCommonSizes) {
  const auto session = testSession("level1", 150);
  engine::Engine& e = session->engine();
  for (const char* lang : {"zh", "en"})
    for (const Device device : {Device::Keyboard, Device::Pad}) {
      game::LocalizationManager::GetInstance(e).setLang(lang);
      applyControlTexts(e, defaultKeyBindings(), device);
      for (const char* panel :
           {"", "Canvas/PausePanel", "Canvas/LevelFailed", "Canvas/LevelCleared"}) {
        const bool paused = *panel != 0;
        game::controller* c = e.findComponent<game::controller>();
        ASSERT_NE(c, nullptr);
        c->resume();
        for (const char* other : {"Canvas/LevelFailed", "Canvas/LevelCleared"})
          if (engine::Object* o = e.findByPath(other)) o->setActive(other == std::string(panel));
        // The briefing is over by the time a level can be paused, failed or cleared.
        if (engine::Object* brief = e.findByPath("Canvas/Brief"); brief && paused)
          brief->setActive(false);
        if (std::string(panel) == "Canvas/PausePanel") c->pause();
        if (paused) e.setTimeScale(0);
        for (int i = 0; i < 3; ++i) e.step(1.0f / 60);
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{1920, 1080}}) {
          SCOPED_TRACE(std::string(lang) + (device == Device::Pad ? " pad" : " keys") + " " +
                       panel + " at " + std::to_string(w) + "x" + std::to_string(h));
          const UiFrame f = layoutUi(e, w, h, measure);
          struct Box {
            ScreenRect rect;
            std::string what;
            int button = -1;  // a label belongs to its button
          };
          std::vector<Box> boxes;
          for (const UiItem& i : f.items) {
            if (i.kind != UiKind::Text || i.color.a <= 0.9f || i.text.empty()) continue;
            const float cx = i.rect.x + i.rect.w / 2, cy = i.rect.y + i.rect.h / 2;
            const int owner = f.buttonAt(cx, cy);
            if (owner >= 0) {
              // A label stays on its button.
              const ScreenRect& r = f.buttons[static_cast<std::size_t>(owner)].rect;
              EXPECT_TRUE(i.rect.x >= r.x - 1 && i.rect.x + i.rect.w <= r.x + r.w + 1)
                  << '"' << i.text << "\" runs off its button";
            } else if (!paused) {
              boxes.push_back({i.rect, '"' + i.text + '"'});
            } else {
              // Paused, the HUD's texts show through the panel's dimmer: only the desktop's
              // own options button would lie on them.
              EXPECT_FALSE(overlap(i.rect, optionsEntryRect(f.mapping, true)))
                  << "the options button covers \"" << i.text << '"';
            }
          }
          if (paused) {
            for (std::size_t b = 0; b < f.buttons.size(); ++b) {
              const ScreenRect& r = f.buttons[b].rect;
              if (f.buttonAt(r.x + r.w / 2, r.y + r.h / 2) != static_cast<int>(b)) continue;
              boxes.push_back(
                  {r, "button " + f.buttons[b].button->object().name(), static_cast<int>(b)});
            }
            boxes.push_back({optionsEntryRect(f.mapping, true), "the options button", -2});
          } else {
            boxes.push_back({noticeRect(f.mapping), "the notice", -3});
            boxes.push_back({fpsRect(f.mapping), "the fps counter", -4});
          }
          for (std::size_t a = 0; a < boxes.size(); ++a) {
            const ScreenRect& r = boxes[a].rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= static_cast<float>(w) &&
                        r.y + r.h <= static_cast<float>(h))
                << boxes[a].what << " leaves the window";
            for (std::size_t b = a + 1; b < boxes.size(); ++b)
              if (boxes[a].button != boxes[b].button || boxes[a].button == -1) {
                EXPECT_FALSE(overlap(boxes[a].rect, boxes[b].rect))
                    << boxes[a].what << " and " << boxes[b].what;
              }
          }
        }
      }
    }
}

// The mission text read again from the pause panel is drawn over the paused level, whose own
// instructions (level 8's orders, level 1's climbing hint) sit where "press any key" does: the
// panel's backdrop must hide whatever text of the level lies under its own.
TEST(HudLayout, TheMissionReadAgainFromThePausePanelHidesTheLevelsTexts) {
  for (const char* scene : {"level1", "level3", "level4", "level8"}) {
    SCOPED_TRACE(scene);
    const auto session = testSession(scene, 150, std::string(CAMPAIGN_SOURCE_DIR) + "/content");
    engine::Engine& e = session->engine();
    if (auto* brief = e.findComponent<game::LevelBrief>()) brief->Close();
    for (int i = 0; i < 30; ++i) e.step(1.0f / 60);
    // Every instruction the level has, as it would be at some moment of play.
    for (const char* hint : {"Canvas/ClimbHint", "Canvas/Instructions", "Canvas/HackBar"})
      if (engine::Object* o = e.findByPath(hint)) o->setActive(true);
    game::controller* c = e.findComponent<game::controller>();
    ASSERT_NE(c, nullptr);
    c->pause();
    e.setTimeScale(0);
    e.step(1.0f / 60);
    engine::Object* mission = e.findByPath("Canvas/PausePanel/Mission");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->getComponent<engine::Button>()->click());
    for (int i = 0; i < 3; ++i) e.step(1.0f / 60);
    const engine::Object* brief = e.findByPath("Canvas/Brief");
    ASSERT_TRUE(brief && brief->activeInHierarchy()) << "the mission text shows";
    const UiFrame f = layoutUi(e, 1280, 720, measure);
    // The backdrop is the topmost picture over the whole window; the panel's texts follow it.
    const std::size_t backdrop = topmostBackdrop(f);
    ASSERT_LT(backdrop, f.items.size());
    const bool opaque = f.items[backdrop].color.a >= 0.99f;
    int beneath = 0;
    for (std::size_t a = 0; a < backdrop; ++a) {
      const UiItem& under = f.items[a];
      if (under.kind != UiKind::Text || under.text.empty()) continue;
      ++beneath;
      for (std::size_t b = backdrop + 1; b < f.items.size(); ++b)
        if (f.items[b].kind == UiKind::Text && !f.items[b].text.empty() && !opaque) {
          EXPECT_FALSE(overlap(under.rect, f.items[b].rect))
              << '"' << under.text << "\" shows through under \"" << f.items[b].text << '"';
        }
    }
    EXPECT_GT(beneath, 0) << "the paused level's texts are drawn beneath the panel";
  }
}

// Level 7's hunger and thirst readouts are made by the player as the level starts, after its
// canvas: under the brief and the pause panel they lie beneath the panel's backdrop all the same,
// not over the mission text.
TEST(HudLayout, TheNeedsReadoutsLieBeneathTheBriefAndThePausePanel) {
  const auto session = testSession("level7", 150, std::string(CAMPAIGN_SOURCE_DIR) + "/content");
  engine::Engine& e = session->engine();
  const auto backdropAndNeeds = [&](const char* what) {
    SCOPED_TRACE(what);
    const UiFrame f = layoutUi(e, 1280, 720, measure);
    const std::size_t backdrop = topmostBackdrop(f);
    ASSERT_LT(backdrop, f.items.size());
    int needs = 0;
    for (std::size_t i = 0; i < f.items.size(); ++i) {
      const UiItem& t = f.items[i];
      if (t.kind != UiKind::Text) continue;
      // The readouts' labels, not the mission text that speaks of them.
      const bool need = t.text.rfind("饥饿", 0) == 0 || t.text.rfind("口渴", 0) == 0;
      if (!need || t.text.size() > 16) continue;
      ++needs;
      EXPECT_LT(i, backdrop) << '"' << t.text << "\" drawn over the panel";
    }
    EXPECT_EQ(needs, 2) << "hunger and thirst";
  };
  ASSERT_TRUE(e.findByPath("Canvas/Brief")->activeInHierarchy());
  backdropAndNeeds("the brief");
  e.findComponent<game::LevelBrief>()->Close();
  for (int i = 0; i < 30; ++i) e.step(1.0f / 60);
  e.findComponent<game::controller>()->pause();
  e.step(1.0f / 60);
  backdropAndNeeds("the pause panel");
}

}  // namespace
}  // namespace desktop
