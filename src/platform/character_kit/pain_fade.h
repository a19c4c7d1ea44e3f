#pragma once
// The pain-flash overlay: a full-screen texture tinted with a colour that fades out over a length
// of game time; the overlay object then removes itself, or only hides when it is to be shown
// again (a player under fire reuses one overlay rather than building one a hit). Needs a
// GuiTexture on the same object.
#include "platform/engine/component.h"
#include "platform/engine/widgets/gui_texture.h"

namespace kit {

class PainFade : public engine::Component {
 public:
  // Shows `texture` tinted `color` and fades its alpha to 0 over `length` seconds.
  // A fade already under way starts over.
  void fadeIn(engine::Color color, engine::Texture texture, float length);
  // At the end of a fade the object is deactivated instead of destroyed.
  bool reusable = false;

 private:
  engine::Routine run(engine::Color color, float length);
  engine::RoutineId fading_ = 0;
};

}  // namespace kit
