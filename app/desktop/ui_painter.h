#pragma once
// 2D drawing on the window in pixels (origin top left, y down): filled and outlined
// rectangles, pictures, lines and text, batched and drawn in the order asked. This is the one
// way screens draw flat things; the world view draws beneath it.
#include <epoxy/gl.h>

#include <vector>

#include "platform/engine/math.h"
#include "ui_layout.h"

namespace desktop {

class UiPainter {
 public:
  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Starts a frame on a window of this size (pixels); end() draws what was asked.
  void begin(int width, int height);
  void end();

  void fill(const ScreenRect& r, engine::Color c);
  void outline(const ScreenRect& r, engine::Color c, float thickness = 1);
  // Outlines drawn since the count was last reset (what a test of a finished look counts).
  int outlines = 0;
  void line(float x0, float y0, float x1, float y1, engine::Color c, float thickness = 1);
  // A picture stretched over `r`, tinted; `uv` picks part of it (x, y, w, h in 0..1).
  void image(const ScreenRect& r, GLuint texture, engine::Color tint,
             const ScreenRect& uv = {0, 0, 1, 1});
  // A picture cut in nine: corners of `border` picture pixels drawn at their own size (no
  // stretching, so they stay sharp), edges stretched along, the middle both ways.
  void nineSlice(const ScreenRect& r, GLuint texture, int textureW, int textureH, float border,
                 engine::Color tint);
  // The player's brightness over everything drawn so far (1: unchanged): above 1 a screen blend
  // lifts the darks most, as a gamma curve does, so a night level can be seen; below 1 the
  // picture is darkened evenly.
  void brightness(float b);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  void quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, GLuint texture);
  void flush();

  GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  GLint screenLoc_ = -1;
  int width_ = 0, height_ = 0;
  GLuint texture_ = 0;
  enum class Blend { Alpha, Screen, Multiply } blend_ = Blend::Alpha;
  std::vector<Vertex> vertices_;
};

}  // namespace desktop
