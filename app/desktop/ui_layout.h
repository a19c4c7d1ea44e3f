#pragma once
// Where the UI goes on the window: turns the engine's active UI objects into a flat, ordered
// list of things to draw and the buttons and scroll views the mouse can reach. No SDL here, so
// the rules can be tested without a display; docs/desktop.md writes them down.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/scroll_rect.h"

namespace desktop {

// Window pixels, origin top left, y down.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A box on the reference canvas: centre and size in reference pixels, origin at the canvas
// centre, y up (the way local positions are written in scene data).
struct CanvasBox {
  float cx = 0, cy = 0, w = 0, h = 0;
};

// The 1280 x 720 reference canvas, scaled to fit the window and centred on it.
struct CanvasMapping {
  static constexpr float kWidth = 1280;
  static constexpr float kHeight = 720;
  float scale = 1;
  float centreX = kWidth / 2;  // window pixel of the canvas centre
  float centreY = kHeight / 2;

  static CanvasMapping fit(int windowWidth, int windowHeight);
  ScreenRect toScreen(const CanvasBox& b) const;
};

// Where the desktop's ad service shows a banner: a phone banner's 320 x 50 of the canvas, at the
// middle of the window's bottom edge, clear of the HUD's corners.
ScreenRect bannerRect(int windowWidth, int windowHeight);

enum class UiKind {
  Image,       // a flat rectangle, `fill` of its width drawn from the left
  ButtonFace,  // a button's face, tinted by its Image colour; `button` indexes UiFrame::buttons
  Text,        // `text` centred in `rect` (or aligned by `align` for HUD text)
  Reticle,     // a cross in `rect`
  HitMarker,   // four diagonal ticks in `rect`
  Overlay,     // a full-window or inset rectangle of a HUD texture
};

enum class TextAlign { Left, Centre, Right };

struct UiItem {
  UiKind kind = UiKind::Image;
  ScreenRect rect;
  engine::Color color;
  float fill = 1;
  std::string sprite;  // Image and ButtonFace: the picture asked for ("" none)
  std::string text;
  float fontPx = 14;
  TextAlign align = TextAlign::Centre;
  int button = -1;
};

struct ButtonHit {
  engine::Ref<engine::Button> button;
  ScreenRect rect;
  int scroll = -1;  // the scroll view it moves with (index into UiFrame::scrolls), or -1
};

// A surface that takes the mouse: a button, or an image, which passes a click to the button it
// is part of (itself or an ancestor) or, on no button, swallows it.
struct PointerTarget {
  ScreenRect rect;
  int button = -1;  // index into UiFrame::buttons, or -1
};

struct ScrollHit {
  engine::Ref<engine::ScrollRect> scroll;
  ScreenRect rect;
  // UiFrame::targets from `firstTarget` up to `endTarget` are the view and what it holds.
  std::size_t firstTarget = 0, endTarget = 0;
};

struct UiFrame {
  CanvasMapping mapping;
  std::vector<UiItem> items;       // in drawing order
  std::vector<ButtonHit> buttons;  // in drawing order: the last one containing a point is on top
  std::vector<PointerTarget> targets;  // in drawing order: the last one containing a point wins
  std::vector<ScrollHit> scrolls;

  // The button a press at a window point reaches, or -1: none there, or an image above it.
  int buttonAt(float x, float y) const;
  // The topmost scroll view under a window point, or -1.
  int scrollAt(float x, float y) const;
  // Whether nothing drawn after the scroll view covers the middle of its rectangle: its content
  // can be brought into view and pressed.
  bool scrollReachable(int scroll) const;
};

// The type scale, in reference pixels. A button label's size goes up to the next step of its
// scale, and is at least the body size, so every button of a menu reads alike. Any other text
// takes the step at or below the size the scene gives it (never larger, so nothing laid out
// for its size grows into its neighbour), so a screen shows a few sizes, not as many as the
// scenes happen to give.
float labelSize(int fontSize);
float textSize(int fontSize);

// Size in window pixels of a text drawn at a pixel size.
using MeasureText = std::function<engine::Vec2(const std::string& text, float px)>;

// Reference-pixel sizes of elements the scene data leaves unsized.
struct LayoutDefaults {
  float buttonWidth = 300, buttonHeight = 46;
  float barWidth = 360, barHeight = 20;
  float gap = 12, columnGap = 28, margin = 24;
  float minFontPx = 10;
};

UiFrame layoutUi(const engine::Engine& engine, int windowWidth, int windowHeight,
                 const MeasureText& measure, const LayoutDefaults& defaults = {});

// The lines a text breaks into to fit `width` window pixels at a pixel size: at spaces (which
// end a line and are dropped there) and between Chinese, Japanese or Korean characters, keeping
// their punctuation with the character before it. A word longer than the width stands alone.
std::vector<std::string> wrapText(const std::string& text, float width, float px,
                                  const MeasureText& measure);

}  // namespace desktop
