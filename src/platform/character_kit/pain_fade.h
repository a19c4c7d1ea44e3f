#pragma once
// The pain-flash overlay: a full-screen texture tinted with a colour that fades out over a length
// of game time; the overlay object then removes itself. Needs a GuiTexture on the same object.
#include "platform/engine/component.h"
#include "platform/engine/widgets/gui_texture.h"

namespace kit {

class PainFade : public engine::Component {
 public:
  // Shows `texture` tinted `color` and fades its alpha to 0 over `length` seconds.
  void fadeIn(engine::Color color, engine::Texture texture, float length);

 private:
  engine::Routine run(engine::Color color, float length);
};

}  // namespace kit
