#pragma once
// A two-object swap for a button: play shows one object and hides another.
#include "platform/engine/component.h"

namespace game {

class playgame : public engine::Component {
 public:
  engine::Ref<engine::Object> item;  // shown by play
  engine::Ref<engine::Object> me;    // hidden by play

  void play();
};

}  // namespace game
