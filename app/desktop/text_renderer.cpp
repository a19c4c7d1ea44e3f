/*
 * Chooses one font file at construction, then turns strings into textures and sizes on demand.
 * Measuring and drawing share one cache entry per pixel size and text, and each fills only its own
 * half of it, the size or the texture. Drawing passes the finished texture to the painter with the
 * wanted colour. The frame counter is the clock for dropping idle entries, so endFrame has to run
 * once per frame. Drawing, endFrame and destruction make GL calls and need the context current.
 */
#include "text_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "texture_cache.h"

namespace desktop {
namespace {

constexpr const char* kFixedFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
constexpr Uint32 kProbeGlyph = 0x5F00;  // a common Chinese character
constexpr long kKeepFrames = 120;       // a string not drawn for this long is dropped

std::string fontconfigChoice() {
  std::string out;
  if (FILE* p = ::popen("fc-match -f '%{file}' 'sans-serif:lang=zh-cn' 2>/dev/null", "r")) {
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

std::vector<std::string> fontCandidates() {
  std::vector<std::string> list;
  if (const char* env = std::getenv("CAMPAIGN_FONT"); env && *env) list.emplace_back(env);
  for (const char* f : kFixedFonts) list.emplace_back(f);
  return list;
}

TextRenderer::TextRenderer(UiPainter& painter) : painter_(painter) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  // The first font that has Chinese wins; without one, the first that opens (Chinese then
  // shows as the font's missing-glyph boxes).
  std::string fallback;
  const auto tryFont = [&](const std::string& file) {
    if (!std::filesystem::exists(file)) return false;
    TTF_Font* f = TTF_OpenFont(file.c_str(), 16);
    if (!f) return false;
    const bool chinese = TTF_GlyphIsProvided32(f, kProbeGlyph) != 0;
    TTF_CloseFont(f);
    if (chinese) {
      fontFile_ = file;
      coversChinese_ = true;
      return true;
    }
    // A font without Chinese is only remembered, so even a CAMPAIGN_FONT that opens loses to a
    // later candidate that has it.
    if (fallback.empty()) fallback = file;
    return false;
  };
  for (const std::string& file : fontCandidates())
    if (tryFont(file)) return;
  // Asking fontconfig starts a process, a good part of the start-up: only when no font at the
  // usual places has Chinese.
  if (std::string fc = fontconfigChoice(); !fc.empty() && tryFont(fc)) return;
  if (fallback.empty()) {
    // The destructor does not run when a constructor throws, so SDL_ttf is shut down here.
    TTF_Quit();
    throw std::runtime_error("no font found: install fonts-wqy-microhei or set CAMPAIGN_FONT");
  }
  fontFile_ = fallback;
}

TextRenderer::~TextRenderer() {
  for (auto& [px, strings] : cache_)
    for (auto& [text, c] : strings)
      if (c.texture) glDeleteTextures(1, &c.texture);
  for (auto& [px, f] : fonts_) TTF_CloseFont(f);
  TTF_Quit();
}

int TextRenderer::pixelSize(float px) {
  // Rounds to whole pixels so close sizes share a font and cache entries: 15.6 gives 16, 3 gives
  // 6, 300 gives 200.
  return std::clamp(static_cast<int>(std::lround(px)), 6, 200);
}

TTF_Font* TextRenderer::font(int px) {
  auto it = fonts_.find(px);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), px);
  // A failed open is stored as null too, so it is not retried every frame; callers check for null.
  fonts_[px] = f;
  return f;
}

TextRenderer::Cached& TextRenderer::entry(int size, const std::string& text) {
  Strings& strings = cache_[size];
  auto it = strings.find(std::string_view(text));
  if (it == strings.end()) it = strings.emplace(text, Cached{}).first;
  // Measuring counts as use as well as drawing, so a string that is only measured keeps its
  // texture.
  it->second.lastUsed = frame_;
  return it->second;
}

engine::Vec2 TextRenderer::measure(const std::string& text, float px) {
  const int size = pixelSize(px);
  Cached& c = entry(size, text);
  if (c.measured) return c.size;
  TTF_Font* f = font(size);
  // Without a font the text measures zero wide and one pixel size high.
  int w = 0, h = size;
  if (f && !text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
  if (f && text.empty()) h = TTF_FontHeight(f);
  c.size = {static_cast<float>(w), static_cast<float>(h)};
  c.measured = true;
  return c.size;
}

void TextRenderer::draw(const std::string& text, float px, float x, float y, engine::Color color) {
  if (text.empty() || color.a <= 0) return;
  const int size = pixelSize(px);
  Cached& c = entry(size, text);
  if (!c.texture) {
    TTF_Font* f = font(size);
    if (!f) return;
    // Rendered white once; the colour is applied per draw.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, the order
    // uploadRgba gives to GL.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    // Surface rows may be padded to a longer pitch, while the upload expects them packed, so each
    // row is copied without its padding.
    std::vector<unsigned char> tight(static_cast<std::size_t>(rgba->w * rgba->h * 4));
    for (int row = 0; row < rgba->h; ++row)
      std::memcpy(tight.data() + static_cast<std::size_t>(row * rgba->w * 4),
                  static_cast<unsigned char*>(rgba->pixels) + row * rgba->pitch,
                  static_cast<std::size_t>(rgba->w * 4));
    c.texture = uploadRgba(tight.data(), rgba->w, rgba->h, false);
    c.w = rgba->w;
    c.h = rgba->h;
    SDL_FreeSurface(rgba);
  }
  // Whole-pixel positions keep linear filtering from blurring the glyphs.
  painter_.image({std::round(x), std::round(y), static_cast<float>(c.w), static_cast<float>(c.h)},
                 c.texture, color);
}

void TextRenderer::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto& [px, strings] : cache_)
    std::erase_if(strings, [this](const auto& item) {
      const Cached& c = item.second;
      // The sweep runs every 60 frames, so an entry goes 121 to 180 frames after its last use: one
      // last used at frame 10 survives the sweep at 120 (110 idle) and goes at 180.
      if (frame_ - c.lastUsed <= kKeepFrames) return false;
      if (c.texture) glDeleteTextures(1, &c.texture);
      return true;
    });
}

}  // namespace desktop
