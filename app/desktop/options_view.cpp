/*
 * Turns the options model into a flat list of images and texts in drawing order, and a list of
 * rectangles that lead back to an item and a key slot. Sizes are written in canvas units and
 * multiplied by the mapping's scale, so the results are in window coordinates. Nothing is kept
 * between calls: the scroll position is worked out afresh from the item in focus. The rectangle
 * found by hitAt is meant for the model's hover and click, so its indices count the model's items,
 * not the rows on screen.
 */
#include "options_view.h"

#include <algorithm>

namespace desktop {
namespace {

using engine::Color;

// The colours the renderer gives the game's menus and buttons.
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kPanel{0.07f, 0.08f, 0.11f, 1};
constexpr Color kGold{1, 0.85f, 0.4f, 1};
constexpr Color kEdge{1, 1, 1, 0.8f};
constexpr Color kText{0.92f, 0.93f, 0.95f, 1};
constexpr Color kMuted{0.62f, 0.66f, 0.72f, 1};
constexpr Color kConflict{0.95f, 0.35f, 0.30f, 1};

// In canvas units, like the row sizes and margins below; layoutOptions scales them.
constexpr float kPanelW = 800, kPanelH = 640;
constexpr float kRowH = 40, kRowGap = 6;
constexpr float kTitleSpace = 80, kHintSpace = 50;

void rect(std::vector<UiItem>& out, const ScreenRect& r, Color c) {
  UiItem i;
  i.kind = UiKind::Image;
  i.rect = r;
  i.color = c;
  out.push_back(i);
}

// The four strips lie inside `r`, so the outline does not make the panel larger. `t` is already in
// window units.
void frame(std::vector<UiItem>& out, const ScreenRect& r, Color c, float t) {
  rect(out, {r.x, r.y, r.w, t}, c);
  rect(out, {r.x, r.y + r.h - t, r.w, t}, c);
  rect(out, {r.x, r.y, t, r.h}, c);
  rect(out, {r.x + r.w - t, r.y, t, r.h}, c);
}

// A face of the game's button skin, lit when in focus: no outline of its own.
void skinned(std::vector<UiItem>& out, const ScreenRect& r, bool lit) {
  UiItem i;
  i.kind = UiKind::Image;
  i.rect = r;
  i.color = {1, 1, 1, 1};
  i.sprite = lit ? "ui/button_focused" : "ui/button_normal";
  out.push_back(i);
}

void label(std::vector<UiItem>& out, const ScreenRect& r, const std::string& text, float px,
           Color c, TextAlign align) {
  UiItem i;
  i.kind = UiKind::Text;
  i.rect = r;
  i.text = text;
  i.fontPx = px;
  i.color = c;
  i.align = align;
  out.push_back(i);
}

}  // namespace

// The first match wins, so where rectangles overlap the smaller one must be added first. The
// pointer leads into `hits` and is good until that list changes or the frame is gone.
const OptionsHit* OptionsFrame::hitAt(float x, float y) const {
  for (const OptionsHit& h : hits)
    if (h.rect.contains(x, y)) return &h;
  return nullptr;
}

// Later items are drawn over earlier ones, hence the order: dimming, panel, edge, title, rows,
// hint.
OptionsFrame layoutOptions(const OptionsModel& model, const CanvasMapping& m) {
  OptionsFrame f;
  const float s = m.scale;
  // Four times the canvas each way, so a window of another shape is dimmed beyond the canvas's
  // edges too.
  rect(f.items, m.toScreen({0, 0, CanvasMapping::kWidth * 4, CanvasMapping::kHeight * 4}), kDim);
  const ScreenRect panel = m.toScreen({0, 0, kPanelW, kPanelH});
  rect(f.items, panel, kPanel);
  // At least 1, so the edge does not vanish in a small window.
  frame(f.items, panel, kEdge, std::max(1.0f, 2 * s));
  label(f.items, {panel.x, panel.y + 16 * s, panel.w, 48 * s}, model.title(), 32 * s, kText,
        TextAlign::Centre);

  const auto& items = model.items();
  const int count = static_cast<int>(items.size());
  // 640 less 80 for the title and 50 for the hint leaves 510; at 46 a row, 11 rows fit.
  f.shown =
      std::min(count, static_cast<int>((kPanelH - kTitleSpace - kHintSpace) / (kRowH + kRowGap)));
  // Keeps the focus near the middle until an end of the list is reached. With 20 items and 11
  // rows, focus 10 starts at 5, focus 2 at 0 and focus 15 at 9, not 10. The inner max keeps the
  // range valid on a short page.
  f.firstShown = std::clamp(model.focus() - f.shown / 2, 0, std::max(0, count - f.shown));
  const float left = panel.x + 40 * s, width = panel.w - 80 * s;
  for (int row = 0; row < f.shown; ++row) {
    const int index = f.firstShown + row;
    const OptionItem& item = items[static_cast<std::size_t>(index)];
    const bool focused = index == model.focus();
    const ScreenRect r{left,
                       panel.y + (kTitleSpace + static_cast<float>(row) * (kRowH + kRowGap)) * s,
                       width, kRowH * s};
    // A Key row stays unlit in focus, because the light goes to one of its cells instead.
    skinned(f.items, r, focused && item.kind != ItemKind::Key);
    const Color textColor = item.conflict ? kConflict : kText;
    const float px = 20 * s;
    const bool centred = item.kind == ItemKind::Link || item.kind == ItemKind::Command;
    label(f.items, {r.x + 16 * s, r.y, r.w - 32 * s, r.h}, item.label, px, textColor,
          centred ? TextAlign::Centre : TextAlign::Left);
    if (item.kind == ItemKind::Key) {
      // Two key cells at the right; the one in focus gets the gold edge.
      const float cellW = 150 * s;
      for (int slot = 0; slot < kSlots; ++slot) {
        // Counted back from the right edge: with two slots, the first starts 316 units in and the
        // second 158, which leaves a gap of 8 after each.
        const ScreenRect cell{r.x + r.w - (static_cast<float>(kSlots - slot)) * (cellW + 8 * s),
                              r.y + 4 * s, cellW, r.h - 8 * s};
        const bool here = focused && model.slot() == slot;
        skinned(f.items, cell, here);
        std::string key = slot == 0 ? item.value : item.second;
        if (here && model.capturing()) key = "…";
        label(f.items, cell, key.empty() ? "—" : key, 18 * s, key.empty() ? kMuted : textColor,
              TextAlign::Centre);
        f.hits.push_back({cell, index, slot});
      }
      // Added after the cells, so that they win in hitAt. Over the rest of a focused row the slot
      // stays as it is, so passing the pointer over the label does not move it.
      f.hits.push_back({r, index, focused ? model.slot() : 0});
    } else {
      if (!item.value.empty()) {
        // The arrows mark values with more than two ways to go or a range; a toggle is shown
        // without them.
        const bool stepped = item.kind == ItemKind::Slider || item.kind == ItemKind::Choice;
        const std::string shown = stepped ? "‹  " + item.value + "  ›" : item.value;
        label(f.items, {r.x + 16 * s, r.y, r.w - 32 * s, r.h}, shown, px, focused ? kGold : kText,
              TextAlign::Right);
      }
      f.hits.push_back({r, index, 0});
    }
  }
  if (!model.hint().empty())
    label(f.items, {panel.x, panel.y + panel.h - kHintSpace * s, panel.w, 40 * s}, model.hint(),
          16 * s, model.capturing() ? kGold : kMuted, TextAlign::Centre);
  return f;
}

// The position is the button's centre, measured from the canvas's centre with y upwards. On the
// menus, 100 in from the right with a width of 160 leaves a margin of 20.
ScreenRect optionsEntryRect(const CanvasMapping& m, bool inLevel) {
  const float x = inLevel ? 0 : CanvasMapping::kWidth / 2 - 100;
  return m.toScreen({x, -CanvasMapping::kHeight / 2 + 36, 160, 44});
}

ScreenRect noticeRect(const CanvasMapping& m) {
  return m.toScreen({0, -286, 560, 28});
}

ScreenRect fpsRect(const CanvasMapping& m) {
  return m.toScreen({560, 255, 140, 24});
}

// `r` is in window coordinates already; `scale` serves only the size of the text.
void drawOptionsEntry(std::vector<UiItem>& out, const ScreenRect& r, float scale, Language language,
                      bool focused, bool hovered) {
  // The game's buttons' skin, lit as they are.
  UiItem face;
  face.kind = UiKind::Image;
  face.rect = r;
  face.color = {1, 1, 1, 1};
  face.sprite = focused || hovered ? "ui/button_focused" : "ui/button_normal";
  out.push_back(face);
  label(out, r, language == Language::English ? "Options" : "选项", 20 * scale, kText,
        TextAlign::Centre);
}

}  // namespace desktop
