#pragma once
// The player's display keys, apart from the game's own: F11 or Alt+Enter toggles fullscreen,
// F12 saves a PNG screenshot, F2 the fps counter, F3 the collider view, F1 the developer
// overlay. The render scale, fixed or automatic, is run from here too.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <utility>

#include "frame_timing.h"

namespace desktop {

class Renderer;

struct DisplaySettings {
  float renderScale = 1;  // 0: automatic, holding `targetFps`
  float targetFps = 60;
  std::filesystem::path screenshotDir;
};

class DisplayControls {
 public:
  explicit DisplayControls(const DisplaySettings& s);
  // True when the event was one of the display keys (the game does not see it).
  bool handle(const SDL_Event& e);
  // After each frame's drawing, before it is shown: takes a pending screenshot, updates the
  // counter and the render scale for the next frame.
  void afterDraw(Renderer& renderer, double frameMs);
  bool overlayWanted() const { return overlay_; }
  // The settings own fullscreen and the counter; these say the key asked for a change.
  bool takeFullscreenToggle() { return std::exchange(fullscreenToggled_, false); }
  bool takeFpsToggle() { return std::exchange(fpsToggled_, false); }
  // A new scale: 0 automatic, else a share of the window (up to 2, drawn larger and shrunk).
  void setRenderScale(float scale);
  // The file the next F12 writes: campaign-YYYYMMDD-HHMMSS[-n].png in the screenshot folder.
  static std::filesystem::path screenshotName(const std::filesystem::path& dir, std::time_t when);

 private:
  DisplaySettings settings_;
  AutoScale auto_;
  bool screenshotPending_ = false;
  bool overlay_ = false;
  bool debug_ = false;
  bool fullscreenToggled_ = false;
  bool fpsToggled_ = false;
};

}  // namespace desktop
