#include "display_controls.h"

#include <ctime>
#include <iostream>

#include "renderer.h"

namespace desktop {

DisplayControls::DisplayControls(const DisplaySettings& s) : settings_(s) {
  auto_.targetFps = s.autoScaleFps;
  auto_.reset(s.renderScale);
}

std::filesystem::path DisplayControls::screenshotName(const std::filesystem::path& dir,
                                                      std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path p = dir / ("campaign-" + std::string(stamp) + ".png");
  for (int n = 2; std::filesystem::exists(p); ++n)
    p = dir / ("campaign-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return p;
}

bool DisplayControls::handle(const SDL_Event& e, SDL_Window* window) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
  const bool ours = k == SDLK_F1 || k == SDLK_F2 || k == SDLK_F3 || k == SDLK_F11 ||
                    k == SDLK_F12 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER));
  if (!ours) return false;
  if (e.type == SDL_KEYUP || e.key.repeat) return true;
  if (k == SDLK_F11 || k == SDLK_RETURN || k == SDLK_KP_ENTER) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else if (k == SDLK_F12) {
    screenshotPending_ = true;
  } else if (k == SDLK_F2) {
    settings_.showFps = !settings_.showFps;
  } else if (k == SDLK_F3) {
    debug_ = !debug_;
  } else if (k == SDLK_F1) {
    overlay_ = !overlay_;
  }
  return true;
}

void DisplayControls::afterDraw(Renderer& renderer, double frameMs) {
  if (screenshotPending_) {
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
  fpsWindowMs_ += frameMs;
  ++fpsFrames_;
  if (fpsWindowMs_ >= 500) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms  x%.2f", 1000.0 * fpsFrames_ / fpsWindowMs_,
                  fpsWindowMs_ / fpsFrames_, renderer.settings().renderScale);
    fpsText_ = buf;
    fpsWindowMs_ = 0;
    fpsFrames_ = 0;
  }
  RenderSettings& r = renderer.settings();
  r.cornerText = settings_.showFps ? fpsText_ : std::string();
  r.debugColliders = debug_;
  r.renderScale = settings_.autoScaleFps > 0 ? auto_.update(frameMs) : settings_.renderScale;
}

}  // namespace desktop
