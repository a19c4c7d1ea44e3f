#include "ui_layout.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "platform/engine/collider.h"
#include "platform/engine/widgets/camera.h"
#include "platform/engine/widgets/gui_texture.h"
#include "platform/engine/widgets/image.h"
#include "platform/engine/widgets/layout_group.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/text.h"

namespace desktop {

CanvasMapping CanvasMapping::fit(int windowWidth, int windowHeight) {
  CanvasMapping m;
  const float w = static_cast<float>(std::max(1, windowWidth));
  const float h = static_cast<float>(std::max(1, windowHeight));
  m.scale = std::min(w / kWidth, h / kHeight);
  m.centreX = w / 2;
  m.centreY = h / 2;
  return m;
}

ScreenRect bannerRect(int windowWidth, int windowHeight) {
  const float scale = CanvasMapping::fit(windowWidth, windowHeight).scale;
  const float w = 320 * scale, h = 50 * scale;
  return {(static_cast<float>(windowWidth) - w) / 2, static_cast<float>(windowHeight) - h, w, h};
}

ScreenRect CanvasMapping::toScreen(const CanvasBox& b) const {
  return {centreX + (b.cx - b.w / 2) * scale, centreY - (b.cy + b.h / 2) * scale, b.w * scale,
          b.h * scale};
}

int UiFrame::buttonAt(float x, float y) const {
  for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
    if (!t->rect.contains(x, y)) continue;
    if (t->button < 0) return -1;
    // A button destroyed since the frame was laid out is no longer there.
    if (buttons[static_cast<std::size_t>(t->button)].button) return t->button;
  }
  return -1;
}

float labelSize(int fontSize) {
  static constexpr float kSteps[] = {20, 24, 28, 36, 48, 64};
  for (float s : kSteps)
    if (s >= static_cast<float>(fontSize)) return s;
  return static_cast<float>(fontSize);
}

float textSize(int fontSize) {
  static constexpr float kSteps[] = {14, 16, 18, 20, 24, 28, 32, 36, 42, 48, 56, 64, 80, 96};
  const float want = static_cast<float>(fontSize);
  float best = want;
  for (float s : kSteps)
    if (s <= want) best = s;
  return best;
}

int UiFrame::scrollAt(float x, float y) const {
  for (int i = static_cast<int>(scrolls.size()) - 1; i >= 0; --i)
    if (scrolls[static_cast<std::size_t>(i)].scroll &&
        scrolls[static_cast<std::size_t>(i)].rect.contains(x, y))
      return i;
  return -1;
}

bool UiFrame::scrollReachable(int scroll) const {
  if (scroll < 0 || static_cast<std::size_t>(scroll) >= scrolls.size()) return false;
  const ScrollHit& s = scrolls[static_cast<std::size_t>(scroll)];
  const float x = s.rect.x + s.rect.w / 2, y = s.rect.y + s.rect.h / 2;
  for (std::size_t t = targets.size(); t-- > s.endTarget;)
    if (targets[t].rect.contains(x, y)) return false;
  return static_cast<bool>(s.scroll);
}

namespace {

using engine::Object;
using engine::Vec2;

// The UI components of one object; disabled ones count as absent.
struct Widgets {
  const engine::Image* image = nullptr;
  const engine::Text* text = nullptr;
  engine::Button* button = nullptr;
  const engine::RectTransform* rect = nullptr;
  engine::ScrollRect* scroll = nullptr;
  const engine::GuiTexture* gui = nullptr;

  bool widget() const { return image || text || button; }
};

template <class T>
T* enabledComponent(const Object& o) {
  T* c = o.getComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

Widgets widgetsOf(const Object& o) {
  return {enabledComponent<engine::Image>(o),      enabledComponent<engine::Text>(o),
          enabledComponent<engine::Button>(o),     o.getComponent<engine::RectTransform>(),
          enabledComponent<engine::ScrollRect>(o), o.getComponent<engine::GuiTexture>()};
}

// How an element takes its place when the scene data gives it neither a RectTransform nor a
// position. Screen is the canvas itself, the parent of every UI tree's top.
enum class Role { Screen, Group, Panel, Button, Text, Bar, Icon };

// An unsized image on a widget is a badge in its top right corner, clear of a centred label.
constexpr float kIconShare = 0.4f;   // of the widget's height
constexpr float kIconInset = 0.08f;  // from the corner, of the widget's height

bool isContainer(Role r) {
  return r == Role::Screen || r == Role::Group || r == Role::Panel;
}

bool hasWidgetChild(const Object& o) {
  for (const Object* c : o.children())
    if (c->activeInHierarchy() && widgetsOf(*c).widget()) return true;
  return false;
}

Role roleOf(const Object& o, const Widgets& w, Role parent) {
  if (w.button) return Role::Button;
  if (w.image) {
    if (hasWidgetChild(o)) return Role::Panel;
    return isContainer(parent) ? Role::Bar : Role::Icon;
  }
  if (w.text) return Role::Text;
  return Role::Group;
}

// Unplaced, an element covers its parent (a UI tree's top group, an image with widgets on it,
// anything on a widget), or takes the next place in its container's columns (widgets, and
// groups as the block of their own columns).
bool fillsParent(Role role, Role parent) {
  if (!isContainer(parent)) return role != Role::Icon;
  return role == Role::Panel || (role == Role::Group && parent == Role::Screen);
}

// A position of its own places an element, and so does a RectTransform: sized, it stands where
// its position says, its parent's middle when that is zero, as the engine has it. Only elements
// the scene data gives neither take the next place in their container's columns.
bool isPlaced(const Object& o) {
  const engine::Vec3& p = o.transform().localPosition();
  return p.x != 0 || p.y != 0 || o.getComponent<engine::RectTransform>();
}

const engine::HorizontalLayoutGroup* rowOf(const Object* o) {
  return o ? enabledComponent<engine::HorizontalLayoutGroup>(*o) : nullptr;
}

// The object a scroll view moves: its x counts from the view's left edge to its own.
const Object* scrolledBy(const Object* view) {
  const engine::ScrollRect* s = view ? enabledComponent<engine::ScrollRect>(*view) : nullptr;
  return s ? s->content.get() : nullptr;
}

// A HUD element, placed in shares of the window: a root carrying a text or a screen
// texture and no layout rectangle.
bool isHudRoot(const Object& o) {
  return !o.parent() && !o.getComponent<engine::RectTransform>() &&
         (o.getComponent<engine::Text>() || o.getComponent<engine::GuiTexture>());
}

UiKind hudTextureKind(std::string_view path) {
  if (path.find("reticle_hit") != std::string_view::npos ||
      path.find("hitmarker") != std::string_view::npos)
    return UiKind::HitMarker;
  if (path.find("reticle") != std::string_view::npos ||
      path.find("crosshair") != std::string_view::npos)
    return UiKind::Reticle;
  return UiKind::Overlay;
}

TextAlign alignForFraction(float x) {
  if (x < 1.0f / 3) return TextAlign::Left;
  if (x > 2.0f / 3) return TextAlign::Right;
  return TextAlign::Centre;
}

class Layout {
 public:
  Layout(const engine::Engine& e, int w, int h, const MeasureText& measure, const LayoutDefaults& d,
         UiFrame& out)
      : engine_(e), width_(w), height_(h), measure_(measure), d_(d), out_(out) {
    out_.mapping = CanvasMapping::fit(w, h);
  }

  void run() {
    for (Object* r : engine_.roots())
      if (r->activeInHierarchy()) markWorld(*r);
    // The HUD (readouts, crosshair) lies beneath the scene's panels, so a pause panel covers the
    // crosshair; full-window overlays (fades, the pain flash) cover the HUD and the world but
    // not the panels, so the failed panel shows whole over the death fade.
    enum class Pass { Hud, Panels, Overlays };
    // A tree showing a covering panel (a level's pause panel or brief) lies over the trees that
    // show none, whatever their order: the player's hunger and thirst readouts, made when the
    // level starts, come after its canvas.
    for (const Pass pass : {Pass::Hud, Pass::Overlays, Pass::Panels})
      for (const bool covering : {false, true})
        for (Object* r : engine_.roots()) {
          if (!r->activeInHierarchy()) continue;
          const bool hud = isHudRoot(*r);
          if (pass == Pass::Panels) {
            if (!hud && showsCoveringPanel(*r) == covering) visitTree(*r);
          } else if (!covering && hud && (pass == Pass::Overlays) == coversWindow(*r)) {
            visitHud(*r);
          }
        }
  }

 private:
  struct Scale {
    float x = 1, y = 1;
  };
  struct Child {
    Object* object;
    Widgets widgets;
    Role role;
    bool placed;
    bool fills;
    Vec2 size;  // reference pixels in the parent's scale; its own scale applies around its centre
  };
  struct Column {
    std::vector<std::size_t> items;
    float width = 0, height = 0;
  };

  // An image sized by nothing with widgets on it covers its parent (see fillsParent).
  static bool showsCoveringPanel(const Object& o) {
    const Widgets w = widgetsOf(o);
    if (w.image && !w.rect && !w.button && hasWidgetChild(o)) return true;
    for (const Object* c : o.children())
      if (c->activeInHierarchy() && showsCoveringPanel(*c)) return true;
    return false;
  }

  static bool coversWindow(const Object& o) {
    const engine::GuiTexture* g = enabledComponent<engine::GuiTexture>(o);
    return g && g->pixelInset.width == 0 && g->pixelInset.height == 0;
  }

  // World objects (bodies, cameras, their ancestors) are not UI: UI under them starts afresh.
  bool markWorld(const Object& o) {
    bool world = o.getComponent<engine::Collider>() || o.getComponent<engine::Rigidbody>() ||
                 o.getComponent<engine::Camera>();
    for (const Object* c : o.children())
      if (c->activeInHierarchy() && markWorld(*c)) world = true;
    if (world) world_.insert(&o);
    return world;
  }

  void visitTree(Object& o) {
    if (world_.count(&o)) {
      for (Object* c : o.children())
        if (c->activeInHierarchy()) visitTree(*c);
      return;
    }
    const CanvasBox canvas{0, 0, CanvasMapping::kWidth, CanvasMapping::kHeight};
    const int outer = button_;
    button_ = -1;
    layChildren({&o}, canvas, {}, Role::Screen, canvas.h - 2 * d_.margin, nullptr);
    button_ = outer;
  }

  std::vector<Child> gather(const std::vector<Object*>& objects, const CanvasBox& box, Scale scale,
                            Role parentRole, float room, bool inRow) const {
    std::vector<Child> out;
    for (Object* o : objects) {
      if (!o->activeInHierarchy() || world_.count(o)) continue;
      const Widgets w = widgetsOf(*o);
      const Role role = roleOf(*o, w, parentRole);
      const bool placed = !inRow && isPlaced(*o);
      const bool fills = !inRow && !w.rect && fillsParent(role, parentRole);
      Vec2 size{box.w, box.h};
      if (!fills)
        size = w.rect ? Vec2{w.rect->width, w.rect->height}
                      : naturalSize(*o, w, role, box, scale, room);
      // Icons and groups come out of their parent's or children's sizes, scaled already.
      if (!fills && (w.rect || (role != Role::Icon && role != Role::Group)))
        size = {size.x * scale.x, size.y * scale.y};
      out.push_back({o, w, role, placed, fills, size});
    }
    return out;
  }

  Vec2 naturalSize(const Object& o, const Widgets& w, Role role, const CanvasBox& parent,
                   Scale scale, float room) const {
    switch (role) {
      case Role::Screen:
      case Role::Panel:
        return {parent.w, parent.h};
      case Role::Group: {
        const engine::HorizontalLayoutGroup* row = rowOf(&o);
        const std::vector<Child> inner =
            gather(o.children(), parent, scale, Role::Group, room, row);
        return row ? rowExtent(inner, *row, scale) : blockOf(pack(inner, flowing(inner), room));
      }
      case Role::Button:
        return {std::max(d_.buttonWidth, labelWidth(o, w) + 40), d_.buttonHeight};
      case Role::Text: {
        const Vec2 s = measure_(w.text->text, static_cast<float>(w.text->fontSize));
        return {s.x + 8, s.y + 4};
      }
      case Role::Bar:
        return {d_.barWidth, d_.barHeight};
      case Role::Icon:
        return {parent.h * kIconShare, parent.h * kIconShare};
    }
    return {};
  }

  float labelWidth(const Object& o, const Widgets& w) const {
    const engine::Text* t = w.text;
    for (std::size_t i = 0; !t && i < o.children().size(); ++i)
      if (o.children()[i]->activeInHierarchy())
        t = enabledComponent<engine::Text>(*o.children()[i]);
    return t ? measure_(t->text, labelSize(t->fontSize)).x : 0;
  }

  static std::vector<std::size_t> flowing(const std::vector<Child>& children) {
    std::vector<std::size_t> flow;
    for (std::size_t i = 0; i < children.size(); ++i) {
      const Child& c = children[i];
      if (!c.placed && !c.fills && c.role != Role::Icon && c.size.y > 0) flow.push_back(i);
    }
    return flow;
  }

  // Top to bottom in hierarchy order; a column that would grow past `room` goes on in a new
  // column to the right.
  std::vector<Column> pack(const std::vector<Child>& children, const std::vector<std::size_t>& flow,
                           float room) const {
    std::vector<Column> columns;
    for (std::size_t i : flow) {
      const Vec2& s = children[i].size;
      if (columns.empty() || columns.back().height + d_.gap + s.y > std::max(room, s.y))
        columns.emplace_back();
      Column& col = columns.back();
      col.height += (col.items.empty() ? 0 : d_.gap) + s.y;
      col.width = std::max(col.width, s.x);
      col.items.push_back(i);
    }
    return columns;
  }

  Vec2 blockOf(const std::vector<Column>& columns) const {
    Vec2 block;
    for (const Column& c : columns) {
      block.x += c.width + (block.x > 0 ? d_.columnGap : 0);
      block.y = std::max(block.y, c.height);
    }
    return block;
  }

  // A layout group's row: from its left edge after the left padding, side by side `spacing`
  // apart, centred between the top and bottom padding; the children's own positions do not count.
  void placeRow(const std::vector<Child>& children, const engine::HorizontalLayoutGroup& row,
                const CanvasBox& box, Scale scale, std::vector<CanvasBox>& boxes) const {
    float x = box.cx - box.w / 2 + row.padding.x * scale.x;
    const float cy = box.cy - (row.padding.y - row.padding.height) * scale.y / 2;
    for (std::size_t i = 0; i < children.size(); ++i) {
      boxes[i] = {x + children[i].size.x / 2, cy, children[i].size.x, children[i].size.y};
      x += children[i].size.x + row.spacing * scale.x;
    }
  }

  static Vec2 rowExtent(const std::vector<Child>& children,
                        const engine::HorizontalLayoutGroup& row, Scale scale) {
    Vec2 extent{(row.padding.x + row.padding.width) * scale.x, 0};
    for (std::size_t i = 0; i < children.size(); ++i) {
      extent.x += children[i].size.x + (i > 0 ? row.spacing * scale.x : 0);
      extent.y = std::max(extent.y, children[i].size.y);
    }
    extent.y += (row.padding.y + row.padding.height) * scale.y;
    return extent;
  }

  // Places the children of one parent box: a layout group's in its row; otherwise placed ones at
  // their positions (a scroll view's content from the view's left edge), covering ones over the
  // whole box, icons at the box's right end, the rest in columns centred in the box.
  void layChildren(const std::vector<Object*>& objects, const CanvasBox& box, Scale scale,
                   Role parentRole, float room, const Object* parent) {
    const engine::HorizontalLayoutGroup* row = rowOf(parent);
    const Object* scrolled = scrolledBy(parent);
    const std::vector<Child> children = gather(objects, box, scale, parentRole, room, row);
    std::vector<CanvasBox> boxes(children.size());
    if (row) placeRow(children, *row, box, scale, boxes);
    for (std::size_t i = 0; i < children.size() && !row; ++i) {
      const Child& c = children[i];
      const engine::Vec3& p = c.object->transform().localPosition();
      boxes[i] = {box.cx, box.cy, c.size.x, c.size.y};
      if (c.object == scrolled) {
        boxes[i].cx = box.cx - box.w / 2 + p.x * scale.x + c.size.x / 2;
        boxes[i].cy += p.y * scale.y;
      } else if (c.placed) {
        boxes[i].cx += p.x * scale.x;
        boxes[i].cy += p.y * scale.y;
      } else if (c.role == Role::Icon) {
        boxes[i].cx = box.cx + box.w / 2 - c.size.x / 2 - box.h * kIconInset;
        boxes[i].cy = box.cy + box.h / 2 - c.size.y / 2 - box.h * kIconInset;
      }
    }
    std::vector<std::size_t> flow;
    if (!row)
      for (std::size_t i : flowing(children))
        if (children[i].object != scrolled) flow.push_back(i);
    const std::vector<Column> columns = pack(children, flow, room);
    const Vec2 block = blockOf(columns);
    float left = box.cx - block.x / 2;
    for (const Column& col : columns) {
      float top = box.cy + block.y / 2;
      for (std::size_t i : col.items) {
        boxes[i].cx = left + col.width / 2;
        boxes[i].cy = top - children[i].size.y / 2;
        top -= children[i].size.y + d_.gap;
      }
      left += col.width + d_.columnGap;
    }
    // Panels that cover their parent (pause, brief, outcome, loading) lie over their siblings,
    // whatever the order: a widget a level adds after its interface stays beneath them.
    for (const bool covering : {false, true})
      for (std::size_t i = 0; i < children.size(); ++i)
        if (covers(children[i]) == covering) visitPlaced(children[i], boxes[i], scale);
    for (Object* o : objects)
      if (o->activeInHierarchy() && world_.count(o)) visitTree(*o);
  }

  static bool covers(const Child& c) { return c.fills && c.role == Role::Panel; }

  void visitPlaced(const Child& c, CanvasBox box, Scale scale) {
    const engine::Vec3& own = c.object->transform().localScale();
    const Scale s{scale.x * own.x, scale.y * own.y};
    if (!c.fills) {
      box.w *= own.x;
      box.h *= own.y;
    }
    const int outer = button_, outerScroll = scroll_;
    emit(c, box, s);
    if (c.widgets.scroll) scroll_ = static_cast<int>(out_.scrolls.size()) - 1;
    std::vector<Object*> grand(c.object->children().begin(), c.object->children().end());
    const bool flowsInside = c.role == Role::Group && !c.fills;
    const float room = flowsInside ? box.h : box.h - 2 * d_.margin;
    layChildren(grand, box, s, c.role, room, c.object);
    if (c.widgets.scroll)
      out_.scrolls[static_cast<std::size_t>(scroll_)].endTarget = out_.targets.size();
    button_ = outer;
    scroll_ = outerScroll;
  }

  // A text too wide for its box is broken into lines, stacked about the box's middle.
  void emitText(const engine::Text& text, const ScreenRect& r, Scale scale) {
    UiItem t{UiKind::Text, r, text.color};
    const float size = button_ >= 0 ? labelSize(text.fontSize) : textSize(text.fontSize);
    t.fontPx = std::max(d_.minFontPx, size * out_.mapping.scale * scale.y);
    const std::vector<std::string> lines = wrapText(text.text, r.w, t.fontPx, measure_);
    const float lineH = t.fontPx * 1.25f;
    const float top = r.y + (r.h - lineH * static_cast<float>(lines.size())) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines.size() > 1) t.rect = {r.x, top + lineH * static_cast<float>(i), r.w, lineH};
      t.text = lines[i];
      out_.items.push_back(t);
    }
  }

  void emit(const Child& c, const CanvasBox& box, Scale scale) {
    const ScreenRect r = out_.mapping.toScreen(box);
    const Widgets& w = c.widgets;
    if (w.button) {
      UiItem face{UiKind::ButtonFace, r, w.image ? w.image->color : engine::Color::white()};
      if (w.image) face.sprite = w.image->sprite.path;
      button_ = face.button = static_cast<int>(out_.buttons.size());
      out_.items.push_back(face);
      out_.buttons.push_back({w.button, r, scroll_});
      out_.targets.push_back({r, button_});
    } else if (w.image) {
      // A plain panel over the whole canvas (a dimmer) goes to the window's edges, so the bands
      // beside a canvas of another shape are dimmed too; a picture keeps its shape.
      const bool dims = covers(c) && w.image->sprite.path.empty() && box.cx == 0 && box.cy == 0 &&
                        box.w == CanvasMapping::kWidth && box.h == CanvasMapping::kHeight;
      const ScreenRect area =
          dims ? ScreenRect{0, 0, 2 * out_.mapping.centreX, 2 * out_.mapping.centreY} : r;
      UiItem img{UiKind::Image, area, w.image->color, w.image->fillAmount()};
      img.sprite = w.image->sprite.path;
      out_.items.push_back(img);
      out_.targets.push_back({area, button_});
    }
    if (w.text) emitText(*w.text, r, scale);
    if (w.scroll) out_.scrolls.push_back({w.scroll, r, out_.targets.size(), out_.targets.size()});
  }

  // HUD trees: positions are shares of the window (x right, y up); a child (a text's shadow)
  // is drawn beneath its parent. A text keeps to the side of its point that faces the middle
  // of the screen, by thirds: left-aligned in the left third, centred in the middle one.
  void visitHud(Object& o) {
    for (Object* c : o.children())
      if (c->activeInHierarchy()) visitHud(*c);
    const Widgets w = widgetsOf(o);
    const engine::Vec3 p = o.transform().position();
    const float W = static_cast<float>(width_), H = static_cast<float>(height_);
    const float ax = p.x * W, ay = (1 - p.y) * H;
    if (w.gui && w.gui->enabled()) {
      const engine::Rect& in = w.gui->pixelInset;
      UiItem g{hudTextureKind(w.gui->texture.path), {0, 0, W, H}, w.gui->color};
      // The pain flash's alpha grows with the damage past 1; blending takes 0 to 1 only.
      g.color.a = std::clamp(g.color.a, 0.0f, 1.0f);
      if (in.width != 0 || in.height != 0)
        g.rect = {ax + in.x, ay - in.y - in.height, in.width, in.height};
      g.sprite = w.gui->texture.path;
      out_.items.push_back(g);
    }
    if (w.text && !w.text->text.empty()) {
      UiItem t{UiKind::Text, {}, w.text->color};
      t.text = w.text->text;
      t.fontPx = std::max(d_.minFontPx, static_cast<float>(w.text->fontSize) * out_.mapping.scale);
      // The offset grows with the canvas like the text does, so a layout that holds at one
      // window size holds at all.
      const float px = ax + w.text->screenAnchor.x * W + w.text->pixelOffset.x * out_.mapping.scale;
      const float py = ay - w.text->screenAnchor.y * H - w.text->pixelOffset.y * out_.mapping.scale;
      t.align = alignForFraction(W > 0 ? px / W : p.x);
      const Vec2 s = measure_(t.text, t.fontPx);
      const float x = t.align == TextAlign::Left     ? px
                      : t.align == TextAlign::Centre ? px - s.x / 2
                                                     : px - s.x;
      // The same thirds upwards: low on the screen the text stands on its point, high up it
      // hangs from it.
      const TextAlign v = alignForFraction(H > 0 ? 1 - py / H : p.y);
      const float y = v == TextAlign::Left ? py - s.y : v == TextAlign::Centre ? py - s.y / 2 : py;
      t.rect = {x, y, s.x, s.y};
      out_.items.push_back(t);
    }
  }

  const engine::Engine& engine_;
  int width_, height_;
  const MeasureText& measure_;
  const LayoutDefaults& d_;
  UiFrame& out_;
  std::unordered_set<const Object*> world_;
  int button_ = -1;  // the button the element being laid out is part of
  int scroll_ = -1;  // the scroll view it moves with
};

}  // namespace

namespace {

// Length in bytes of the UTF-8 sequence at `i` and its code point.
std::pair<std::size_t, char32_t> codePointAt(const std::string& s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (i + n > s.size()) return {1, b};
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return {n, c};
}

bool isIdeograph(char32_t c) {
  return c >= 0x2E80 && !(c >= 0x3000 && c <= 0x303F) && c < 0xFF00;
}
bool isWidePunctuation(char32_t c) {
  return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The text cut where a line may break; each piece keeps its trailing spaces.
std::vector<std::string> breakPieces(const std::string& text) {
  std::vector<std::string> pieces(1);
  bool afterSpace = false, afterWide = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto [n, c] = codePointAt(text, i);
    const bool ideograph = isIdeograph(c), punctuation = isWidePunctuation(c);
    const bool breakBefore = !pieces.back().empty() && !punctuation && c != ' ' &&
                             (ideograph || afterSpace || afterWide);
    if (breakBefore) pieces.emplace_back();
    pieces.back().append(text, i, n);
    afterSpace = c == ' ';
    afterWide = ideograph || punctuation;
    i += n;
  }
  return pieces;
}

std::string trimmedEnd(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, float width, float px,
                                  const MeasureText& measure) {
  if (width <= 0 || measure(text, px).x <= width) return {text};
  std::vector<std::string> lines(1);
  for (const std::string& piece : breakPieces(text)) {
    const std::string longer = lines.back() + piece;
    if (!lines.back().empty() && measure(trimmedEnd(longer), px).x > width) {
      lines.back() = trimmedEnd(lines.back());
      lines.push_back(piece);
    } else {
      lines.back() = longer;
    }
  }
  lines.back() = trimmedEnd(lines.back());
  return lines;
}

UiFrame layoutUi(const engine::Engine& engine, int windowWidth, int windowHeight,
                 const MeasureText& measure, const LayoutDefaults& defaults) {
  UiFrame frame;
  Layout(engine, windowWidth, windowHeight, measure, defaults, frame).run();
  return frame;
}

}  // namespace desktop
