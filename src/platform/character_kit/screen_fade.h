#pragma once
// The fade overlay: fades the screen in from a colour, or out to it, over a length of game time
// (so it stands still while the time scale is 0), then removes itself; a fade out holds the
// colour one more second first. Needs a GuiTexture on the same object.
#include "platform/engine/component.h"
#include "platform/engine/widgets/gui_texture.h"

namespace kit {

class ScreenFade : public engine::Component {
 public:
  float holdAfterFadeOut = 1;  // seconds the colour stays up after a fade out

  // fadeIn: starts at `color` and clears over `length`; otherwise goes from clear to `color`.
  void fade(engine::Color color, float length, bool fadeIn);
  // How far the fade has come, 0..1.
  float progress() const { return progress_; }

 private:
  engine::Routine run(engine::Color color, float length, bool fadeIn);
  void show(const engine::Color& color, float alphaShare);
  float progress_ = 0;
};

}  // namespace kit
