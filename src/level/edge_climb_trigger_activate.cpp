/*
 * Enables a second box collider whenever something enters this object's trigger. It never disables
 * that collider, so leaving the zone does not undo the step.
 */
#include "level/edge_climb_trigger_activate.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerEdgeClimbTriggerActivate(engine::TypeRegistry& registry) {
  registry.add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate", [](auto& t) {
    t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate,
            "trigger volume to switch on");
  });
}

// No tag test: any body counts.
void EdgeClimbTriggerActivate::onTriggerEnter(engine::Collider& /*other*/) {
  // With no reference set, the zone does nothing.
  if (triggerToActivate) triggerToActivate->setEnabled(true);
}

}  // namespace game
