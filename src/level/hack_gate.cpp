/*
 * Opens a gate after the player has stood in a zone long enough. The trigger methods only set
 * barbool and show or hide the display; update does the filling and, at a full bar, enables the
 * gate's animator and switches this object off.
 */
#include "level/hack_gate.h"

#include "level/level_outcome.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/animator.h"

namespace game {

void registerHackGate(engine::TypeRegistry& registry) {
  registry.add<hackgate>("hackgate", [](auto& t) {
    t.field("gate", &hackgate::gate, "the gate, with its opening animator");
    t.field("bar", &hackgate::bar, "progress bar");
    t.field("wholebar", &hackgate::wholebar, "the whole bar display");
    t.field("barbool", &hackgate::barbool, "the player stands in the zone");
  });
}
namespace {

constexpr float kFillPerSecond = 0.2f;  // a full bar takes five seconds
}  // namespace

void hackgate::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  barbool = true;
  level::setActive(wholebar, true);
}

void hackgate::onTriggerExit(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  barbool = false;
  // The bar's fill is the only record of progress, so leaving after three seconds, at 0.6, means
  // starting over.
  if (bar) bar->setFillAmount(0);
  level::setActive(wholebar, false);
}

void hackgate::update() {
  if (!bar) return;
  // Scaled by frame time: a 0.02 s frame adds 0.004, so 250 such frames fill the bar.
  if (barbool) bar->setFillAmount(bar->fillAmount() + kFillPerSecond * engine().deltaTime());
  if (bar->fillAmount() < 1) return;
  level::setComponentEnabled<engine::Animator>(gate, true);
  // No further update follows once the object is off, so the display has to be hidden in this same
  // pass.
  object().setActive(false);
  level::setActive(wholebar, false);
}

}  // namespace game
