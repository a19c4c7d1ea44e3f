#pragma once
// The player's display keys, apart from the game's own: F11 or Alt+Enter toggles fullscreen,
// F12 saves a PNG screenshot, F2 shows the fps counter, F3 the collider view, F1 the
// developer overlay. The automatic render scale is run from here too.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "frame_timing.h"

namespace desktop {

class Renderer;

struct DisplaySettings {
  float renderScale = 1;
  float autoScaleFps = 0;  // above 0: hold this frame rate by lowering the render scale
  bool showFps = false;
  std::filesystem::path screenshotDir;
};

class DisplayControls {
 public:
  explicit DisplayControls(const DisplaySettings& s);
  // True when the event was one of the display keys (the game does not see it).
  bool handle(const SDL_Event& e, SDL_Window* window);
  // After each frame's drawing, before it is shown: takes a pending screenshot, updates the
  // counter and the render scale for the next frame.
  void afterDraw(Renderer& renderer, double frameMs);
  bool overlayWanted() const { return overlay_; }
  // The file the next F12 writes: campaign-YYYYMMDD-HHMMSS[-n].png in the screenshot folder.
  static std::filesystem::path screenshotName(const std::filesystem::path& dir, std::time_t when);

 private:
  DisplaySettings settings_;
  AutoScale auto_;
  bool screenshotPending_ = false;
  bool overlay_ = false;
  bool debug_ = false;
  double fpsWindowMs_ = 0;
  int fpsFrames_ = 0;
  std::string fpsText_;
};

}  // namespace desktop
