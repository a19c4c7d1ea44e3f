#pragma once
// A gate hacked open by standing in its zone for five seconds of game time while a bar fills.
// Leaving early loses all progress.
#include "platform/engine/component.h"
#include "platform/engine/widgets/image.h"

namespace game {

class hackgate : public engine::Component {
 public:
  engine::Ref<engine::Object> gate;      // its animator plays the opening
  engine::Ref<engine::Image> bar;        // fill amount 0..1 is the progress
  engine::Ref<engine::Object> wholebar;  // the whole bar display
  bool barbool = false;                  // the player stands in the zone

  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
  void update() override;
};

}  // namespace game
