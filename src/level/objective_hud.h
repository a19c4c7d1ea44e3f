#pragma once
// The level's current objective on the HUD: the step's text (with the enemies left while the
// step is to clear them), the distance to where it points, and a marker on the screen over that
// point, held at the screen's edge when the point is off the screen or behind the player. It
// checks every frame whether the player has met the step (kit::advanceObjective), so the text
// changes as the level's scripting advances.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/widgets/text.h"

namespace game {

class ObjectiveHud : public engine::Component {
 public:
  engine::Ref<engine::Text> label;     // the step's text
  engine::Ref<engine::Text> distance;  // "42 m"
  engine::Ref<engine::Object> marker;  // moved over the point on the canvas
  std::string current;                 // the text key of the step shown now, empty once done
  float edgeMargin = 40;               // reference pixels kept from the canvas' edge

  void update() override;

 private:
  void show(const std::string& text, float metres, bool hasPoint);
  std::string shown_;  // the label's text as built this frame, its room kept from frame to frame
  void placeMarker(const engine::Vec3& point);
  engine::Ref<engine::Object> player_;
};

}  // namespace game
