/*
 * Lists the window sizes to offer, carries changed video settings over to an SDL window, brings
 * the game's stored language in line with the chosen one and averages the frame rate. Video
 * changes are found by comparing the new settings with the previous ones, so a caller has to pass
 * the settings the window really has as `was`.
 */
#include "settings_apply.h"

#include <algorithm>

#include "localization/localization_manager.h"
#include "platform/engine/prefs.h"

namespace desktop {

std::vector<DisplayMode> displayModes(SDL_Window* window) {
  std::vector<DisplayMode> out;
  // SDL answers a negative number when it cannot tell the window's display; the first display is
  // used then.
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  const int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    const DisplayMode d{m.w, m.h};
    // SDL lists a size once for each refresh rate and pixel format, and only the size matters
    // here.
    if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  // A small display still offers the usual window sizes that fit on it.
  SDL_DisplayMode desk{};
  // If the desktop's size cannot be read, all five usual sizes are offered.
  const bool known = SDL_GetDesktopDisplayMode(display, &desk) == 0;
  for (DisplayMode d : {DisplayMode{1920, 1080}, DisplayMode{1600, 900}, DisplayMode{1280, 720},
                        DisplayMode{1024, 576}, DisplayMode{854, 480}})
    if ((!known || (d.width <= desk.w && d.height <= desk.h)) &&
        std::find(out.begin(), out.end(), d) == out.end())
      out.push_back(d);
  std::sort(out.begin(), out.end(), [](const DisplayMode& a, const DisplayMode& b) {
    return a.width * a.height > b.width * b.height;
  });
  return out;
}

Uint32 fullscreenFlag(const VideoSettings& v) {
  // Borderless has no effect on its own; it only selects the kind of full screen.
  if (!v.fullscreen) return 0;
  return v.borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
}

Uint32 windowFlags(const VideoSettings& v) {
  return SDL_WINDOW_RESIZABLE | fullscreenFlag(v);
}

void applyVideo(SDL_Window* window, const VideoSettings& now, const VideoSettings& was) {
  if (!window) return;
  const bool sized = now.width != was.width || now.height != was.height;
  const bool exclusive = now.fullscreen && !now.borderless;
  // The display mode is set before the switch to full screen, so the window enters it at the
  // wanted size. The zeros in `want` leave format and refresh rate open, and without a close
  // enough mode the window keeps its present one.
  if (exclusive && (sized || fullscreenFlag(was) != fullscreenFlag(now))) {
    SDL_DisplayMode want{0, now.width, now.height, 0, nullptr}, got{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetClosestDisplayMode(display, &want, &got)) SDL_SetWindowDisplayMode(window, &got);
  }
  if (fullscreenFlag(now) != fullscreenFlag(was))
    SDL_SetWindowFullscreen(window, fullscreenFlag(now));
  // Leaving full screen sets the size again even if the numbers did not change.
  if (!now.fullscreen && (sized || was.fullscreen)) {
    SDL_SetWindowSize(window, now.width, now.height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  if (now.vsync != was.vsync) {
    // The 2D renderer when there is one, else the window's GL context.
    if (SDL_Renderer* r = SDL_GetRenderer(window))
      SDL_RenderSetVSync(r, now.vsync ? 1 : 0);
    else
      SDL_GL_SetSwapInterval(now.vsync ? 1 : 0);
  }
}

void keepLanguage(engine::Engine& e, Language chosen) {
  const std::string code = languageCode(chosen);
  if (!e.prefs().hasKey("lang") || e.prefs().getString("lang") == code) return;
  game::LocalizationManager::GetInstance(e).setLang(code);
}

void FpsCounter::frame(double seconds) {
  times_.push_back(seconds);
  sum_ += seconds;
  // Old frames leave until the rest span at most one second, but the newest stays however long it
  // took. With frames of 0.3 s the fourth brings the sum to 1.2, one is dropped, and 3 / 0.9
  // rounds to 3.
  while (sum_ > 1.0 && times_.size() > 1) {
    sum_ -= times_.front();
    times_.pop_front();
  }
  fps_ = sum_ > 0 ? static_cast<int>(static_cast<double>(times_.size()) / sum_ + 0.5) : 0;
}

}  // namespace desktop
