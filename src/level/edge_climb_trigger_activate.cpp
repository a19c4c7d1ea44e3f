#include "level/edge_climb_trigger_activate.h"

namespace {
const engine::Registration<EdgeClimbTriggerActivate> reg("EdgeClimbTriggerActivate", [](auto& t) {
  t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate,
          "trigger volume to switch on");
});
}  // namespace

// No tag test: any body counts.
void EdgeClimbTriggerActivate::onTriggerEnter(engine::Collider& /*other*/) {
  if (triggerToActivate) triggerToActivate->setEnabled(true);
}
