/*
 * Handles the display keys and applies their results around the drawing of a frame. handle()
 * mostly records what was asked; afterDraw() later takes the screenshot and passes the collider
 * view and render scale to the renderer. Fullscreen and fps requests wait as flags until the owner
 * takes them.
 */
#include "display_controls.h"

#include <ctime>
#include <iostream>

#include "renderer.h"

namespace desktop {

DisplayControls::DisplayControls(const DisplaySettings& s) : settings_(s) {
  auto_.targetFps = s.targetFps;
  setRenderScale(s.renderScale);
}

void DisplayControls::setRenderScale(float scale) {
  settings_.renderScale = scale;
  // Automatic scaling starts afresh at full size, without the average left from an earlier run.
  if (scale == 0) auto_.reset(1);
}

std::filesystem::path DisplayControls::screenshotName(const std::filesystem::path& dir,
                                                      std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path p = dir / ("campaign-" + std::string(stamp) + ".png");
  // Two shots in the same second would share a name, so the second gets "-2", the third "-3",
  // until a name is free.
  for (int n = 2; std::filesystem::exists(p); ++n)
    p = dir / ("campaign-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return p;
}

bool DisplayControls::handle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
  const bool ours = k == SDLK_F1 || k == SDLK_F2 || k == SDLK_F3 || k == SDLK_F11 ||
                    k == SDLK_F12 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER));
  if (!ours) return false;
  // Releases and repeats are swallowed without acting, so holding F3 flips the view once.
  if (e.type == SDL_KEYUP || e.key.repeat) return true;
  if (k == SDLK_F11 || k == SDLK_RETURN || k == SDLK_KP_ENTER) {
    fullscreenToggled_ = true;
  } else if (k == SDLK_F12) {
    screenshotPending_ = true;
  } else if (k == SDLK_F2) {
    fpsToggled_ = true;
  } else if (k == SDLK_F3) {
    debug_ = !debug_;
  } else if (k == SDLK_F1) {
    overlay_ = !overlay_;
  }
  return true;
}

void DisplayControls::afterDraw(Renderer& renderer, double frameMs) {
  if (screenshotPending_) {
    // Cleared before the attempt, so a failed write is reported once and not retried each frame.
    screenshotPending_ = false;
    std::error_code ec;
    std::filesystem::create_directories(settings_.screenshotDir, ec);
    const std::filesystem::path file = screenshotName(settings_.screenshotDir, std::time(nullptr));
    std::string error;
    if (renderer.saveScreenshot(file.string(), error))
      std::cerr << "campaign: screenshot " << file.string() << "\n";
    else
      std::cerr << "campaign: cannot write " << file.string() << ": " << error << "\n";
  }
  RenderSettings& r = renderer.settings();
  r.debugColliders = debug_;
  // A setting of 0 hands the choice to AutoScale, which is fed frame times only in that mode.
  r.renderScale = settings_.renderScale == 0 ? auto_.update(frameMs) : settings_.renderScale;
}

}  // namespace desktop
