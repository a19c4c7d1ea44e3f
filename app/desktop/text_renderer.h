#pragma once
// Text on the window with SDL2_ttf. One font covers Latin and Chinese (found through
// the usual Debian paths, else by fontconfig); rendered strings are kept as GL textures, and
// measured ones as their sizes, while they are used and dropped a little after: layout and line
// breaking measure the same strings every frame, and the font is asked once for each. A frame
// that draws what the last one drew allocates nothing here.
#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "ui_painter.h"

namespace desktop {

// Font files to try, best first: $CAMPAIGN_FONT, then fixed Debian paths (WenQuanYi, Noto CJK,
// DejaVu). Where none of them has Chinese, the renderer asks fontconfig for one.
std::vector<std::string> fontCandidates();

class TextRenderer {
 public:
  // Throws std::runtime_error when no font opens.
  explicit TextRenderer(UiPainter& painter);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  engine::Vec2 measure(const std::string& text, float px);
  // Draws with the top left corner at (x, y).
  void draw(const std::string& text, float px, float x, float y, engine::Color color);
  void endFrame();

  const std::string& fontFile() const { return fontFile_; }
  bool coversChinese() const { return coversChinese_; }

 private:
  struct Cached {
    engine::Vec2 size;  // as measured
    bool measured = false;
    GLuint texture = 0;  // 0 until drawn
    int w = 0, h = 0;
    long lastUsed = 0;
  };
  // Looked up by the caller's string without a copy of it.
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Strings = std::unordered_map<std::string, Cached, StringHash, std::equal_to<>>;
  TTF_Font* font(int px);
  Cached& entry(int size, const std::string& text);
  static int pixelSize(float px);

  UiPainter& painter_;
  std::string fontFile_;
  bool coversChinese_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<int, Strings> cache_;  // by pixel size
  long frame_ = 0;
};

}  // namespace desktop
