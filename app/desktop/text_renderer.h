#pragma once
// Text on the window with SDL2_ttf. One font covers Latin and Chinese (found through
// fontconfig, else at the usual Debian paths); rendered strings are kept as GL textures while
// they are drawn and dropped a little after they stop being drawn.
#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "ui_painter.h"

namespace desktop {

// Font files to try, best first: $CAMPAIGN_FONT, fontconfig's choice for Chinese, then fixed
// Debian paths (WenQuanYi, Noto CJK, DejaVu).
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
    GLuint texture = 0;
    int w = 0, h = 0;
    long lastUsed = 0;
  };
  TTF_Font* font(int px);
  static int pixelSize(float px);

  UiPainter& painter_;
  std::string fontFile_;
  bool coversChinese_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::pair<int, std::string>, Cached> cache_;
  long frame_ = 0;
};

}  // namespace desktop
