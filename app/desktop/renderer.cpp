#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace desktop {
namespace {

using engine::Color;

constexpr Color kMenuBackground{0.07f, 0.08f, 0.11f, 1};
constexpr Color kSky{0.42f, 0.55f, 0.70f, 1};
constexpr Color kGround{0.20f, 0.23f, 0.20f, 1};
constexpr Color kButtonBase{0.17f, 0.20f, 0.27f, 1};

Uint8 byte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color sdlColor(Color c) {
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Color lighter(Color c, float d) {
  return {c.r + d, c.g + d, c.b + d, c.a};
}
Color withAlpha(Color c, float a) {
  return {c.r, c.g, c.b, a};
}
SDL_FRect sdlRect(const ScreenRect& r) {
  return {r.x, r.y, r.w, r.h};
}

SDL_Renderer* makeRenderer(SDL_Window* window, bool vsync) {
  const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync)) return r;
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
  throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
}

}  // namespace

Renderer::Renderer(SDL_Window* window, bool vsync) : renderer_(makeRenderer(window, vsync)) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0)
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  try {
    text_ = std::make_unique<TextRenderer>(renderer_);
  } catch (...) {
    SDL_DestroyRenderer(renderer_);
    throw;
  }
}

Renderer::~Renderer() {
  text_.reset();
  SDL_DestroyRenderer(renderer_);
}

void Renderer::outputSize(int& w, int& h) const {
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
}

void Renderer::draw(const WorldFrame& world, const UiFrame& ui, const Pointer& pointer) {
  int w = 0, h = 0;
  outputSize(w, h);
  drawBackground(world, w, h);
  drawWorld(world);
  for (const UiItem& item : ui.items) drawItem(ui, item, pointer);
  text_->endFrame();
}

void Renderer::present() {
  SDL_RenderPresent(renderer_);
}

bool Renderer::saveScreenshot(const std::string& file, std::string& error) const {
  int w = 0, h = 0;
  outputSize(w, h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                      s->pitch) == 0;
  ok = ok && SDL_SaveBMP(s, file.c_str()) == 0;
  if (!ok) error = SDL_GetError();
  SDL_FreeSurface(s);
  return ok;
}

void Renderer::setColor(Color c) {
  const SDL_Color s = sdlColor(c);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
}

void Renderer::fill(const ScreenRect& r, Color c) {
  if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
  setColor(c);
  const SDL_FRect f = sdlRect(r);
  SDL_RenderFillRectF(renderer_, &f);
}

void Renderer::outline(const ScreenRect& r, Color c) {
  if (c.a <= 0) return;
  setColor(c);
  const SDL_FRect f = sdlRect(r);
  SDL_RenderDrawRectF(renderer_, &f);
}

void Renderer::drawBackground(const WorldFrame& world, int w, int h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (!world.hasCamera) {
    fill({0, 0, fw, fh}, kMenuBackground);
    return;
  }
  fill({0, 0, fw, world.horizonY}, kSky);
  fill({0, world.horizonY, fw, fh - world.horizonY}, kGround);
}

void Renderer::drawWorld(const WorldFrame& world) {
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  std::vector<SDL_FPoint> loop;
  for (const WorldPrim& p : world.prims) {
    loop.clear();
    for (const engine::Vec2& v : p.points) loop.push_back({v.x, v.y});
    if (!p.filled) {
      setColor(p.color);
      SDL_RenderDrawLinesF(renderer_, loop.data(), static_cast<int>(loop.size()));
      continue;
    }
    verts.clear();
    indices.clear();
    for (const SDL_FPoint& v : loop) verts.push_back({v, sdlColor(p.color), {0, 0}});
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i)
      indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()),
                       indices.data(), static_cast<int>(indices.size()));
    loop.push_back(loop.front());
    setColor(p.outline);
    SDL_RenderDrawLinesF(renderer_, loop.data(), static_cast<int>(loop.size()));
  }
}

void Renderer::drawItem(const UiFrame& ui, const UiItem& item, const Pointer& pointer) {
  switch (item.kind) {
    case UiKind::Image: {
      ScreenRect part = item.rect;
      part.w *= std::clamp(item.fill, 0.0f, 1.0f);
      if (item.sprite.empty()) {
        fill(part, item.color);
      } else {
        // No picture is loaded: a darker face of its colour, outlined to its full extent.
        fill(part, withAlpha(mix(kButtonBase, item.color, 0.6f), item.color.a));
        outline(item.rect, item.color);
      }
      break;
    }
    case UiKind::ButtonFace:
      drawButtonFace(ui, item, pointer);
      break;
    case UiKind::Text:
      drawText(item);
      break;
    case UiKind::Reticle:
    case UiKind::HitMarker:
      drawReticle(item.rect, item.color, item.kind == UiKind::HitMarker);
      break;
    case UiKind::Overlay:
      fill(item.rect, item.color);
      break;
  }
}

void Renderer::drawButtonFace(const UiFrame& ui, const UiItem& item, const Pointer& pointer) {
  const engine::Button* b = ui.buttons[static_cast<std::size_t>(item.button)].button.get();
  const bool usable = b && b->interactable;
  const bool hovered = usable && pointer.hoveredButton == item.button;
  Color face = mix(kButtonBase, item.color, 0.3f);
  if (hovered) face = lighter(face, pointer.pressed ? -0.05f : 0.12f);
  face.a = item.color.a * (usable ? 1.0f : 0.45f);
  fill(item.rect, face);
  Color edge = hovered ? Color{1, 0.85f, 0.4f, 1} : withAlpha(item.color, 0.8f * item.color.a);
  outline(item.rect, edge);
}

void Renderer::drawText(const UiItem& item) {
  const engine::Vec2 s = text_->measure(item.text, item.fontPx);
  float x = item.rect.x + (item.rect.w - s.x) / 2;
  if (item.align == TextAlign::Left) x = item.rect.x;
  if (item.align == TextAlign::Right) x = item.rect.x + item.rect.w - s.x;
  text_->draw(item.text, item.fontPx, x, item.rect.y + (item.rect.h - s.y) / 2, item.color);
}

void Renderer::drawReticle(const ScreenRect& r, Color c, bool diagonal) {
  if (c.a <= 0) return;
  setColor(c);
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  const float reach = std::max(4.0f, std::min(r.w, r.h) / 2);
  const float gap = reach * (diagonal ? 0.35f : 0.25f);
  for (int quarter = 0; quarter < 4; ++quarter) {
    const float a = static_cast<float>(quarter) * 1.5707963f + (diagonal ? 0.7853982f : 0.0f);
    const float dx = std::cos(a), dy = std::sin(a);
    for (float offset : {-0.5f, 0.5f})  // two pixels wide
      SDL_RenderDrawLineF(renderer_, cx + dx * gap - dy * offset, cy + dy * gap + dx * offset,
                          cx + dx * reach - dy * offset, cy + dy * reach + dx * offset);
  }
}

}  // namespace desktop
