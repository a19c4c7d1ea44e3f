#include "ui_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/collider.h"
#include "platform/engine/widgets/gui_texture.h"
#include "platform/engine/widgets/image.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/text.h"

namespace desktop {
namespace {

using engine::Object;

// Half the pixel size per byte, one pixel size high: easy to reckon with.
engine::Vec2 measure(const std::string& text, float px) {
  // For example "Play" at 20 pixels measures 40 by 20.
  return {static_cast<float>(text.size()) * px * 0.5f, px};
}

class UiLayoutTest : public ::testing::Test {
 protected:
  Object& make(const char* name, Object* parent = nullptr, engine::Vec3 position = {}) {
    Object& o = e.createObject(name, parent);
    o.transform().setLocalPosition(position);
    return o;
  }
  static void sized(Object& o, float w, float h) {
    auto& r = o.addComponent<engine::RectTransform>();
    r.width = w;
    r.height = h;
  }
  static Object& withText(Object& o, const char* text) {
    o.addComponent<engine::Text>().text = text;
    return o;
  }
  UiFrame layout(int w = 1280, int h = 720) { return layoutUi(e, w, h, measure); }
  static std::vector<const UiItem*> itemsOf(const UiFrame& f, UiKind kind) {
    std::vector<const UiItem*> out;
    for (const UiItem& i : f.items)
      if (i.kind == kind) out.push_back(&i);
    return out;
  }

  engine::Engine e;
};

// The scale is the smaller of w / 1280 and h / 720, so 1280 x 1024 stays at 1 although the height
// would allow 1.42. In the last check the scale is 1.5: the centre (100, 50) maps to 960 + 150 =
// 1110 and 540 - 75 = 465, the size to 300 x 60, and taking off half the size gives the corner
// (960, 435).
TEST(CanvasMapping, FitsTheReferenceCanvasAndCentresIt) {
  struct Case {
    int w, h;
    float scale, cx, cy;
  };
  const Case cases[] = {{1280, 720, 1, 640, 360},
                        {1920, 1080, 1.5f, 960, 540},
                        {1280, 1024, 1, 640, 512},  // bars above and below
                        {2560, 720, 1, 1280, 360},  // bars left and right
                        {640, 720, 0.5f, 320, 360}};
  for (const Case& c : cases) {
    CanvasMapping m = CanvasMapping::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(m.centreX, c.cx) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(m.centreY, c.cy) << c.w << "x" << c.h;
  }
  // y up on the canvas, y down on the window.
  EXPECT_EQ(CanvasMapping::fit(1920, 1080).toScreen({100, 50, 200, 40}),
            (ScreenRect{960, 435, 300, 60}));
}

TEST_F(UiLayoutTest, PlacedElementsSumTheirParentsPositions) {
  Object& canvas = make("Canvas");
  Object& panel = make("Panel", &canvas, {100, 0, 0});
  Object& play = make("Play", &panel, {0, -100, 0});
  sized(play, 200, 50);
  play.addComponent<engine::Image>().color = {1, 0, 0, 1};
  auto& button = play.addComponent<engine::Button>();
  withText(make("Label", &play), "Play");

  UiFrame f = layout();
  ASSERT_EQ(f.buttons.size(), 1u);
  EXPECT_EQ(f.buttons[0].button.get(), &button);
  // The positions sum to (100, -100), so the centre is at (740, 460) in the window; half of 200 x
  // 50 off that gives the corner (640, 435).
  EXPECT_EQ(f.buttons[0].rect, (ScreenRect{640, 435, 200, 50}));
  auto faces = itemsOf(f, UiKind::ButtonFace);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0]->color, (engine::Color{1, 0, 0, 1}));
  // The unplaced label sits on the button's centre.
  auto texts = itemsOf(f, UiKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(texts[0]->rect.x + texts[0]->rect.w / 2, 740);
  EXPECT_FLOAT_EQ(texts[0]->rect.y + texts[0]->rect.h / 2, 460);
  EXPECT_EQ(f.buttonAt(740, 460), 0);
  // One pixel left of the button's left edge at 640.
  EXPECT_EQ(f.buttonAt(639, 460), -1);
}

TEST_F(UiLayoutTest, SkipsInactiveObjectsAndDisabledWidgetsAndKeepsTheFill) {
  Object& canvas = make("Canvas");
  Object& bar = make("Bar", &canvas, {0, 200, 0});
  sized(bar, 400, 20);
  bar.addComponent<engine::Image>().setFillAmount(0.25f);
  Object& hidden = make("Hidden", &canvas, {0, 100, 0});
  sized(hidden, 100, 100);
  hidden.addComponent<engine::Button>();
  hidden.setActive(false);
  Object& muted = make("Muted", &canvas, {0, -100, 0});
  withText(muted, "unseen").getComponent<engine::Text>()->setEnabled(false);

  UiFrame f = layout();
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(f.items[0].kind, UiKind::Image);
  EXPECT_FLOAT_EQ(f.items[0].fill, 0.25f);
  // The rectangle keeps its full width of 400 and the fill travels beside it as a fraction, so the
  // painter has to do the cutting. The top is 360 - 200 - 10 = 150.
  EXPECT_EQ(f.items[0].rect, (ScreenRect{440, 150, 400, 20}));
  EXPECT_TRUE(f.buttons.empty());
}

TEST_F(UiLayoutTest, APressReachesTheTopmostButtonThroughItsOwnPicturesButNotThroughOthers) {
  Object& canvas = make("Canvas");
  // Both buttons share one place and size, so only their order among the siblings decides which is
  // on top. They take indices 0 and 1, and Covered later takes 2.
  for (const char* name : {"Under", "Over"}) {
    Object& b = make(name, &canvas, {0, 1, 0});
    sized(b, 100, 100);
    b.addComponent<engine::Button>();
  }
  // A child of Over, so its centre is (30, 31) on the canvas and (670, 329) in the window. The
  // press at (670, 330) lands on it and must still count for Over.
  Object& lock = make("Lock", canvas.findChild("Over"), {30, 30, 0});
  sized(lock, 20, 20);
  lock.addComponent<engine::Image>();
  Object& covered = make("Covered", &canvas, {400, 1, 0});
  sized(covered, 100, 100);
  covered.addComponent<engine::Button>();
  Object& dimmer = make("Dimmer", &canvas, {400, 1, 0});
  sized(dimmer, 300, 300);
  dimmer.addComponent<engine::Image>().color = {0, 0, 0, 0};  // unseen, still in the way

  UiFrame f = layout();
  ASSERT_EQ(f.buttons.size(), 3u);
  EXPECT_EQ(f.buttonAt(640, 360), 1);    // Over
  EXPECT_EQ(f.buttonAt(670, 330), 1);    // on Over's lock
  EXPECT_EQ(f.buttonAt(1040, 360), -1);  // Covered, under the transparent dimmer
  f.buttons[1].button = nullptr;         // a button destroyed since the frame was laid out
  // With Over gone the press falls through to Under, instead of being swallowed by the dead entry.
  EXPECT_EQ(f.buttonAt(640, 360), 0);
}

TEST_F(UiLayoutTest, UnplacedWidgetsStackTopToBottomInHierarchyOrder) {
  Object& canvas = make("Canvas");
  Object& panel = make("StartPanel", &canvas);
  withText(make("Title", &panel), "Campaign");
  for (const char* name : {"Play", "Settings", "Exit"}) {
    Object& b = make(name, &panel);
    b.addComponent<engine::Image>();
    b.addComponent<engine::Button>();
    withText(make("Label", &b), name);
  }
  UiFrame f = layout();
  ASSERT_EQ(f.buttons.size(), 3u);
  auto texts = itemsOf(f, UiKind::Text);
  // The title and three button labels; the items keep hierarchy order, so the title is first.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_LT(texts[0]->rect.y + texts[0]->rect.h, f.buttons[0].rect.y);  // the title on top
  for (std::size_t i = 0; i < 3; ++i) {
    const ScreenRect& r = f.buttons[i].rect;
    EXPECT_FLOAT_EQ(r.x + r.w / 2, 640) << i;
    if (i > 0) {
      EXPECT_GT(r.y, f.buttons[i - 1].rect.y + f.buttons[i - 1].rect.h) << i;
    }
  }
  // The whole block is centred vertically.
  const float top = texts[0]->rect.y, bottom = f.buttons[2].rect.y + f.buttons[2].rect.h;
  // The block runs from the title's top to the last button's bottom, and its middle may be off by
  // a pixel at most.
  EXPECT_NEAR((top + bottom) / 2, 360, 1);
}

TEST_F(UiLayoutTest, ATooTallStackGoesOnInNewColumnsInsideTheCanvas) {
  Object& canvas = make("Canvas");
  Object& panel = make("LevelSelect", &canvas);
  // Too many buttons for one column 720 high. The checks ask for a second column further right and
  // leave the column count open.
  for (int i = 0; i < 24; ++i) {
    Object& b = make("Level", &panel);
    b.addComponent<engine::Button>();
  }
  UiFrame f = layout();
  ASSERT_EQ(f.buttons.size(), 24u);
  float firstX = f.buttons[0].rect.x, lastX = f.buttons[23].rect.x;
  EXPECT_GT(lastX, firstX);
  for (std::size_t i = 0; i < f.buttons.size(); ++i) {
    const ScreenRect& a = f.buttons[i].rect;
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + a.w, 1280);
    EXPECT_LE(a.y + a.h, 720);
    for (std::size_t j = 0; j < i; ++j) {
      const ScreenRect& b = f.buttons[j].rect;
      // Two rectangles are apart when one ends before the other begins on either axis. Touching
      // edges count as apart, and j < i visits each pair once.
      const bool apart =
          a.x >= b.x + b.w || b.x >= a.x + a.w || a.y >= b.y + b.h || b.y >= a.y + a.h;
      EXPECT_TRUE(apart) << i << " overlaps " << j;
    }
  }
}

TEST_F(UiLayoutTest, NestedGroupsTakeAPlaceInTheColumnAndAPulsingButtonPushesNoNeighbour) {
  Object& canvas = make("Canvas");
  Object& panel = make("StartPanel", &canvas);
  Object& play = make("Play", &panel);
  play.addComponent<engine::Button>();
  make("Settings", &panel).addComponent<engine::Button>();
  Object& group = make("HostButtons", &panel);
  make("Reward", &group).addComponent<engine::Button>();
  make("Exit", &group).addComponent<engine::Button>();

  const UiFrame still = layout();
  ASSERT_EQ(still.buttons.size(), 4u);
  for (std::size_t i = 1; i < 4; ++i)
    EXPECT_GE(still.buttons[i].rect.y, still.buttons[i - 1].rect.y + still.buttons[i - 1].rect.h)
        << i;

  play.transform().setLocalScale({1.3f, 1.3f, 1});
  const UiFrame pulsed = layout();
  const ScreenRect& big = pulsed.buttons[0].rect;
  EXPECT_NEAR(big.w, still.buttons[0].rect.w * 1.3f, 0.01);
  EXPECT_NEAR(big.x + big.w / 2, still.buttons[0].rect.x + still.buttons[0].rect.w / 2, 0.01);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(pulsed.buttons[i].rect, still.buttons[i].rect) << i;
}

TEST_F(UiLayoutTest, UiUnderAWorldObjectDoesNotMoveWithIt) {
  // Were the player's position added in, the button would be centred at (1140, 60) instead of the
  // middle of the window.
  Object& player = make("Player", nullptr, {500, 300, 0});
  player.addComponent<engine::BoxCollider>();
  Object& menu = make("MenuPanel", &player);
  Object& restart = make("Restart", &menu);
  withText(restart, "Restart");
  restart.addComponent<engine::Button>();

  UiFrame f = layout();
  ASSERT_EQ(f.buttons.size(), 1u);
  const ScreenRect& r = f.buttons[0].rect;
  EXPECT_FLOAT_EQ(r.x + r.w / 2, 640);
  EXPECT_FLOAT_EQ(r.y + r.h / 2, 360);
}

TEST_F(UiLayoutTest, HudRootsArePlacedInSharesOfTheWindow) {
  // Root positions are fractions of the window with y up: 0.05 across is 64 pixels, and 0.06 up is
  // 0.94 of the height from the top.
  Object& health = make("HealthDisplay", nullptr, {0.05f, 0.06f, 0});
  withText(health, "Health 100").getComponent<engine::Text>()->fontSize = 20;
  Object& shadow = make("Shadow", &health, {0.002f, -0.002f, 0});
  withText(shadow, "Health 100").getComponent<engine::Text>()->color = {0, 0, 0, 0.6f};
  Object& ammo = make("AmmoDisplay", nullptr, {0.85f, 0.06f, 0});
  withText(ammo, "12");
  withText(make("HelpText", nullptr, {0.5f, 0.95f, 0}), "WASD move");
  Object& cross = make("Crosshair", nullptr, {0.5f, 0.5f, 0});
  auto& reticle = cross.addComponent<engine::GuiTexture>();
  reticle.texture.path = "player/reticle_aim";
  reticle.pixelInset = {-16, -16, 32, 32};
  reticle.color = {1, 1, 1, 0.8f};
  // Left at the origin and without a pixel inset, this texture is expected to cover the whole
  // window as an overlay.
  Object& pain = make("PainFlash");
  pain.addComponent<engine::GuiTexture>().texture.path = "player/pain";
  Object& marker = make("Hitmarker", nullptr, {0.5f, 0.5f, 0});
  marker.addComponent<engine::GuiTexture>().setEnabled(false);

  UiFrame f = layoutUi(e, 1280, 720, measure);
  // Two texts for health, the ammo, the help, the reticle and the overlay; the disabled hit marker
  // adds nothing.
  ASSERT_EQ(f.items.size(), 6u);
  // The shadow first, so the text covers it; one pixel right and down of 1280 x 720 shares.
  EXPECT_EQ(f.items[0].color, (engine::Color{0, 0, 0, 0.6f}));
  EXPECT_NEAR(f.items[0].rect.x, 0.052f * 1280, 0.01);
  EXPECT_EQ(f.items[1].align, TextAlign::Left);
  EXPECT_FLOAT_EQ(f.items[1].rect.x, 0.05f * 1280);
  EXPECT_NEAR(f.items[1].rect.y + f.items[1].rect.h, 0.94f * 720, 0.01);  // stands on its point
  // Text grows away from the nearer side: at 0.05 it starts at its point, at 0.85 it ends there,
  // and at 0.5 it is centred on it.
  EXPECT_EQ(f.items[2].align, TextAlign::Right);
  EXPECT_FLOAT_EQ(f.items[2].rect.x + f.items[2].rect.w, 0.85f * 1280);
  EXPECT_EQ(f.items[3].align, TextAlign::Centre);  // high up it hangs from its point
  EXPECT_NEAR(f.items[3].rect.x + f.items[3].rect.w / 2, 640, 0.01);
  EXPECT_NEAR(f.items[3].rect.y, 0.05f * 720, 0.01);
  EXPECT_EQ(f.items[4].kind, UiKind::Reticle);
  // The inset is an offset and size in pixels from the point (640, 360), so 640 - 16 = 624 and 360
  // - 16 = 344.
  EXPECT_EQ(f.items[4].rect, (ScreenRect{624, 344, 32, 32}));
  EXPECT_EQ(f.items[5].kind, UiKind::Overlay);
  EXPECT_EQ(f.items[5].rect, (ScreenRect{0, 0, 1280, 720}));
}

// A pause panel covers the crosshair, though the crosshair is made later; a fade lies between
// them, so the failed panel that comes with the death fade is not washed out by it.
TEST_F(UiLayoutTest, PanelsCoverTheFadeAndTheFadeCoversTheCrosshair) {
  Object& panel = make("Panel");
  sized(panel, 400, 300);
  panel.addComponent<engine::Image>();
  Object& cross = make("Crosshair", nullptr, {0.5f, 0.5f, 0});
  auto& reticle = cross.addComponent<engine::GuiTexture>();
  reticle.texture.path = "player/reticle_aim";
  reticle.pixelInset = {-16, -16, 32, 32};
  make("Fade").addComponent<engine::GuiTexture>().texture.path = "player/pain";
  UiFrame f = layout();
  ASSERT_EQ(f.items.size(), 3u);
  EXPECT_EQ(f.items[0].kind, UiKind::Reticle);
  EXPECT_EQ(f.items[1].kind, UiKind::Overlay);
  EXPECT_EQ(f.items[2].kind, UiKind::Image);
}

// A pain flash after a heavy hit asks for an alpha above 1; it is drawn fully opaque, no more.
TEST_F(UiLayoutTest, AnOverlaysAlphaIsKeptWithinZeroToOne) {
  auto& flash = make("PainFlash").addComponent<engine::GuiTexture>();
  flash.texture.path = "player/pain";
  flash.color = {0.2f, 0, 0, 2.4f};
  UiFrame f = layout();
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(f.items[0].color.a, 1);
}

// A widget a level adds after its panels (a count-down) stays beneath a panel shown over the
// screen (the failed panel), and so does the press: the panel takes it.
TEST_F(UiLayoutTest, ACoveringPanelLiesOverTheSiblingsAfterIt) {
  Object& canvas = make("Canvas");
  Object& failed = make("LevelFailed", &canvas);
  failed.addComponent<engine::Image>();
  withText(make("Title", &failed), "failed");
  Object& countdown = make("Countdown", &canvas);
  sized(countdown, 200, 40);
  countdown.addComponent<engine::Image>();
  UiFrame f = layout();
  ASSERT_EQ(f.items.size(), 3u);
  EXPECT_EQ(f.items[0].rect.w, 200);   // the count-down first
  EXPECT_EQ(f.items[1].rect.w, 1280);  // then the panel over it
  EXPECT_EQ(f.targets.back().rect.w, 1280);
}

// A window of another shape than the canvas: a dimming panel over the whole canvas reaches the
// window's edges, bands included, while what stands on it, a smaller panel and a picture keep
// the canvas's place.
TEST_F(UiLayoutTest, ADimmerCoversTheWholeWindowAtAnyShape) {
  Object& canvas = make("Canvas");
  Object& pause = make("PausePanel", &canvas);
  pause.addComponent<engine::Image>().color = {0, 0, 0, 0.75f};
  Object& resume = make("Resume", &pause, {0, 100, 0});
  sized(resume, 260, 52);
  resume.addComponent<engine::Button>();
  Object& box = make("Box", &canvas, {0, 0, 0});
  sized(box, 400, 300);
  box.addComponent<engine::Image>();
  withText(make("Text", &box), "x");
  Object& poster = make("Poster", &canvas);
  poster.addComponent<engine::Image>().sprite.path = "ui/backdrop";
  withText(make("Title", &poster), "poster");
  struct Case {
    int w, h;
    ScreenRect canvas;  // where the reference canvas lies on the window
  };
  const Case cases[] = {{1280, 720, {0, 0, 1280, 720}},
                        {1024, 768, {0, 96, 1024, 576}},    // 4:3, bands above and below
                        {2560, 720, {640, 0, 1280, 720}}};  // bands left and right
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const UiFrame f = layout(c.w, c.h);
    const std::vector<const UiItem*> images = itemsOf(f, UiKind::Image);
    ASSERT_EQ(images.size(), 3u);
    const auto w = static_cast<float>(c.w), h = static_cast<float>(c.h);
    // The covering panels after the smaller one, in hierarchy order.
    EXPECT_EQ(images[0]->rect.w, 400 * c.canvas.w / 1280) << "the smaller panel";
    EXPECT_EQ(images[1]->rect, (ScreenRect{0, 0, w, h})) << "the dimmer";
    EXPECT_EQ(images[2]->rect, c.canvas) << "the picture";
    EXPECT_TRUE(std::ranges::any_of(f.targets, [&](const PointerTarget& t) {
      return t.rect == ScreenRect{0, 0, w, h};
    })) << "a press in a band is not taken by the dimmer";
    ASSERT_EQ(f.buttons.size(), 1u);
    EXPECT_FLOAT_EQ(f.buttons[0].rect.y + f.buttons[0].rect.h / 2,
                    c.canvas.y + c.canvas.h / 2 - 100 * c.canvas.h / 720);
  }
}

// Lines broken to fit a width: at spaces in English, between characters in Chinese with the
// punctuation kept on its line, and a text that fits left whole. The measure gives half the
// pixel size per byte (a Chinese character is three bytes).
TEST(WrapText, BreaksAtSpacesAndBetweenChineseCharacters) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", 100, {"short"}},
      {"drive the highway to the line", 60, {"drive the", "highway to", "the line"}},
      {"unbreakableword ok", 50, {"unbreakableword", "ok"}},
      {"开上车，到达终点", 50, {"开上", "车，到", "达终点"}},
      {"Level 6 第六关", 45, {"Level 6", "第六关"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapText(c.text, c.width, 10, measure), c.lines) << c.text;
}

TEST_F(UiLayoutTest, ATextTooWideForItsBoxIsStackedInLinesInsideIt) {
  Object& brief = withText(make("Brief"), "one two three four");
  sized(brief, 100, 120);
  UiFrame f = layout();
  const auto texts = itemsOf(f, UiKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "one two three");
  EXPECT_EQ(texts[1]->text, "four");
  EXPECT_LT(texts[0]->rect.y, texts[1]->rect.y);
  const float middle = (texts[0]->rect.y + texts[1]->rect.y + texts[1]->rect.h) / 2;
  EXPECT_NEAR(middle, 360, 0.5);
}

// Texts come in a few sizes, each the step at or below what the scene asks, so no text grows
// into the room its neighbours were laid out around; button labels step up, to the body size at
// least.
TEST(TypeScale, TextsTakeAStepAtOrBelowAndLabelsAStepAtOrAbove) {
  const std::pair<int, float> texts[] = {{12, 12}, {14, 14}, {15, 14}, {30, 28},
                                         {31, 28}, {33, 32}, {60, 56}, {100, 96}};
  for (const auto& [asked, drawn] : texts) EXPECT_EQ(textSize(asked), drawn) << asked;
  std::set<float> sizes;
  for (int asked = 14; asked <= 120; ++asked) {
    EXPECT_LE(textSize(asked), static_cast<float>(asked));
    sizes.insert(textSize(asked));
  }
  EXPECT_LE(sizes.size(), 14u);
  EXPECT_EQ(labelSize(12), 20);
  EXPECT_EQ(labelSize(30), 36);
}

}  // namespace
}  // namespace desktop
