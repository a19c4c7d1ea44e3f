/*
 * Runs a gate from the player's arrival to its opening. The trigger brings the bomb out and shows
 * the instructions, while update() watches the hit points of the bomb's explosive. Once they are
 * used up, blasted_ is set, the collider on bombcollider goes off and two separate waits start:
 * WAitforgate switches on the gate's animator, and WAit_ takes the bomb away.
 */
#include "level/gate1_boom.h"

#include "level/level_outcome.h"
#include "platform/character_kit/explosive.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/animator.h"

namespace game {

void registerGate1Boom(engine::TypeRegistry& registry) {
  registry.add<gate1boom>("gate1boom", [](auto& t) {
    t.field("boom", &gate1boom::boom, "the bomb, with its explosive");
    t.field("particlestart", &gate1boom::particlestart, "marker effect until the player arrives");
    t.field("bomb", &gate1boom::bomb, "object whose animator opens the gate");
    t.field("bombcollider", &gate1boom::bombcollider, "object whose box collider the blast ends");
    t.field("instructionpanal", &gate1boom::instructionpanal);
    t.field("instructionpanaltextdoor", &gate1boom::instructionpanaltextdoor);
    t.field("instructionpanalpopup", &gate1boom::instructionpanalpopup);
    t.field("bar", &gate1boom::bar);
    t.routine("WAit_", &gate1boom::WAit_);
    t.routine("WAitforgate", &gate1boom::WAitforgate);
  });
}

void gate1boom::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  level::setActive(boom, true);
  level::setActive(particlestart, false);
  level::setActive(instructionpanal, true);
  level::setActive(instructionpanaltextdoor, true);
  level::setActive(instructionpanalpopup, false);
}

// The blast starts its two waits once: started every frame they would pile up for as long as
// the level runs, and take the bomb away again whenever anything brought it back.
void gate1boom::update() {
  if (blasted_) return;
  auto* charge = boom ? boom->getComponent<kit::Explosive>() : nullptr;
  // Without a bomb, or an explosive on it, there is no blast. The test accepts 0 or less, so a
  // value of -30 sets it off just as 0 does.
  if (!charge || charge->hitPoints > 0) return;
  blasted_ = true;
  level::setComponentEnabled<engine::BoxCollider>(bombcollider, false);
  startRoutine(WAit_());
  startRoutine(WAitforgate());
}

engine::Routine gate1boom::WAit_() {
  co_await engine::waitSeconds(1.5f);
  level::setActive(boom, false);
}

engine::Routine gate1boom::WAitforgate() {
  // Neither wait depends on the other: the animator comes on at 0.1 s, 1.4 s before the bomb
  // disappears.
  co_await engine::waitSeconds(0.1f);
  level::setComponentEnabled<engine::Animator>(bomb, true);
  // This object's own box collider goes off as the gate opens, so a player walking through no
  // longer sets off onTriggerEnter by it and brings the bomb and instructions back.
  if (auto* own = getComponent<engine::BoxCollider>()) own->setEnabled(false);
}

}  // namespace game
