#pragma once
// Draws a frame with SDL's 2D renderer: the world view behind, then the HUD and the canvas UI
// in their order. Pictures are not loaded: images are flat rectangles of their colour, buttons
// get a face of their own, HUD textures draw as reticles, hit markers or tinted overlays.
#include <SDL.h>

#include <memory>
#include <string>

#include "text_renderer.h"
#include "ui_layout.h"
#include "world_view.h"

namespace desktop {

struct Pointer {
  int hoveredButton = -1;  // index into UiFrame::buttons
  bool pressed = false;    // the left button is down on the hovered button
};

class Renderer {
 public:
  // Throws std::runtime_error when no renderer can be made.
  Renderer(SDL_Window* window, bool vsync);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  TextRenderer& text() { return *text_; }
  // The drawable size in pixels.
  void outputSize(int& w, int& h) const;
  bool vsync() const { return vsync_; }

  void draw(const WorldFrame& world, const UiFrame& ui, const Pointer& pointer);
  // Writes what draw() made, as a BMP; call before present().
  bool saveScreenshot(const std::string& file, std::string& error) const;
  void present();

 private:
  void drawBackground(const WorldFrame& world, int w, int h);
  void drawWorld(const WorldFrame& world);
  void drawItem(const UiFrame& ui, const UiItem& item, const Pointer& pointer);
  void drawButtonFace(const UiFrame& ui, const UiItem& item, const Pointer& pointer);
  void drawText(const UiItem& item);
  void drawReticle(const ScreenRect& r, engine::Color c, bool diagonal);
  void fill(const ScreenRect& r, engine::Color c);
  void outline(const ScreenRect& r, engine::Color c);
  void setColor(engine::Color c);

  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  std::unique_ptr<TextRenderer> text_;
};

}  // namespace desktop
