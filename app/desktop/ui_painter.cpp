/*
 * Collects coloured, textured triangles in window pixels and hands them to OpenGL in as few draws
 * as the order allows. The shapes all come down to quad(), which adds to one pending batch and
 * flushes it when the texture changes, so later shapes land over earlier ones. begin() sets the
 * size the shader divides by and drops pending vertices; end() sends the last batch. A GL context
 * must be current from construction to destruction.
 */
#include "ui_painter.h"

#include <algorithm>

#include <cmath>

#include "gl_util.h"
#include "texture_cache.h"

namespace desktop {
namespace {

// Turns pixels into clip space and flips y: on a 1280 x 720 window, (0, 0) becomes (-1, 1) and
// (640, 360) becomes (0, 0).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace

UiPainter::UiPainter() {
  program_ = gl::program("ui", kVertex, kFragment);
  screenLoc_ = glGetUniformLocation(program_, "uScreen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The order here must match the shader's locations 0, 1 and 2: position, texture coordinate,
  // colour.
  gl::floatAttributes(
      sizeof(Vertex),
      {{2, offsetof(Vertex, x)}, {2, offsetof(Vertex, u)}, {4, offsetof(Vertex, r)}});
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  // One white texel leaves the vertex colour unchanged, so plain shapes share the shader and the
  // batch with pictures.
  white_ = uploadRgba(white, 1, 1, false);
}

UiPainter::~UiPainter() {
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void UiPainter::begin(int width, int height) {
  width_ = width;
  height_ = height;
  vertices_.clear();
  texture_ = white_;
}

void UiPainter::end() {
  flush();
}

// Depth testing and culling stay off and blending stays on afterwards, so 3D drawing that follows
// must set its own state.
void UiPainter::flush() {
  if (vertices_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  switch (blend_) {
    case Blend::Alpha:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Blend::Screen:
      // Gives src * (1 - dst) + dst for colour and keeps the target's alpha.
      glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case Blend::Multiply:
      glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
      break;
  }
  glUseProgram(program_);
  glUniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
}

// Corners go round the shape, since it is split into triangles a-b-c and a-c-d. The old batch must
// be flushed before texture_ changes, because flush() binds texture_.
void UiPainter::quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                     GLuint texture) {
  if (texture != texture_) {
    flush();
    texture_ = texture;
  }
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiPainter::fill(const ScreenRect& r, engine::Color c) {
  if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
  image(r, white_, c);
}

void UiPainter::outline(const ScreenRect& r, engine::Color c, float t) {
  if (c.a <= 0) return;
  ++outlines;
  fill({r.x, r.y, r.w, t}, c);
  fill({r.x, r.y + r.h - t, r.w, t}, c);
  // The sides stop short of the top and bottom strips, so a translucent colour is not blended
  // twice at the corners.
  fill({r.x, r.y + t, t, r.h - 2 * t}, c);
  fill({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void UiPainter::line(float x0, float y0, float x1, float y1, engine::Color c, float t) {
  const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0 || c.a <= 0) return;
  // Half the thickness along the line's normal: from (0, 0) to (10, 0) with t = 2 this is (0, 1),
  // giving edges at y = 1 and y = -1.
  const float nx = -dy / len * t / 2, ny = dx / len * t / 2;
  auto v = [&](float x, float y) { return Vertex{x, y, 0, 0, c.r, c.g, c.b, c.a}; };
  quad(v(x0 + nx, y0 + ny), v(x1 + nx, y1 + ny), v(x1 - nx, y1 - ny), v(x0 - nx, y0 - ny), white_);
}

void UiPainter::nineSlice(const ScreenRect& r, GLuint texture, int tw, int th, float border,
                          engine::Color tint) {
  if (tw <= 0 || th <= 0 || r.w <= 0 || r.h <= 0) return;
  // A border of 20 on a 30-pixel-wide rectangle becomes 15; the texture share shrinks with it, so
  // corners are cropped rather than squashed, and image() skips the empty middle.
  const float b = std::min({border, r.w / 2, r.h / 2});
  const float bu = b / static_cast<float>(tw), bv = b / static_cast<float>(th);
  const float xs[] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
  const float ys[] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
  const float us[] = {0, bu, 1 - bu, 1};
  const float vs[] = {0, bv, 1 - bv, 1};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      image({xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]}, texture, tint,
            {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
}

void UiPainter::brightness(float b) {
  if (b == 1 || width_ <= 0 || height_ <= 0) return;
  // flush() reads blend_, so earlier shapes must go out before it changes, and the full-window
  // rectangle before it changes back.
  flush();
  blend_ = b > 1 ? Blend::Screen : Blend::Multiply;
  // Screened by half the excess: at 150% black comes up to a quarter grey.
  const float s = b > 1 ? std::min(b - 1, 1.0f) * 0.5f : std::max(b, 0.0f);
  fill({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, {s, s, s, 1});
  flush();
  blend_ = Blend::Alpha;
}

void UiPainter::image(const ScreenRect& r, GLuint texture, engine::Color c, const ScreenRect& uv) {
  if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
  auto v = [&](float x, float y, float u, float w) {
    return Vertex{x, y, u, w, c.r, c.g, c.b, c.a};
  };
  quad(v(r.x, r.y, uv.x, uv.y), v(r.x + r.w, r.y, uv.x + uv.w, uv.y),
       v(r.x + r.w, r.y + r.h, uv.x + uv.w, uv.y + uv.h), v(r.x, r.y + r.h, uv.x, uv.y + uv.h),
       texture ? texture : white_);
}

}  // namespace desktop
