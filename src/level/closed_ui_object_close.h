#pragma once
// One-shot zone: the player passing shows a UI button again; the zone switches itself off.
#include "platform/engine/component.h"

namespace game {

class closeduiobjectclose : public engine::Component {
 public:
  engine::Ref<engine::Object> uibutton;  // the button to show

  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
