#pragma once
// One-shot zone: the player passing hides a UI button; the zone switches itself off.
#include "platform/engine/component.h"

namespace game {

class closeduiobjectopen : public engine::Component {
 public:
  engine::Ref<engine::Object> uibutton;  // the button to hide

  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
