#pragma once
// Puts the desktop settings into effect on the window and the game: the window's mode, size and
// vsync, and the language, which the game keeps under "lang" and which the launch's health
// notice writes afresh from the channel.
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "options_model.h"
#include "platform/engine/engine.h"
#include "settings.h"

namespace desktop {

// The sizes offered: the display's modes, largest first, one entry per size.
std::vector<DisplayMode> displayModes(SDL_Window* window);

// Window flags and size for a new window.
Uint32 windowFlags(const VideoSettings& v);
// Applies what changed between `was` and `now`.
void applyVideo(SDL_Window* window, const VideoSettings& now, const VideoSettings& was);

// Where the game's stored language differs from the chosen one (the health notice rewrote it
// from a channel that does not match, or the player chose another in the options), switches the
// game's live language to the chosen one. Before the game has stored any language it does
// nothing, so a scene without the localization table is left alone.
void keepLanguage(engine::Engine& e, Language chosen);

// Frames per second over the last second, for the counter in the corner.
class FpsCounter {
 public:
  void frame(double seconds);
  int fps() const { return fps_; }
  std::string text() const { return std::to_string(fps_) + " FPS"; }

 private:
  std::deque<double> times_;
  double sum_ = 0;
  int fps_ = 0;
};

}  // namespace desktop
