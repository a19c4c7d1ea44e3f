/*
 * Turns the player's entry into a zone into a delayed wave. onTriggerEnter() records the place and
 * the due time, and update() shows the group, waits for its start pass, then tells each living
 * member where the player was.
 */
#include "level/reinforcements.h"

#include "level/level_outcome.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerReinforcements(engine::TypeRegistry& registry) {
  registry.add<Reinforcements>("Reinforcements", [](auto& t) {
    t.field("group", &Reinforcements::group, "the wave, placed inactive");
    t.field("delay", &Reinforcements::delay, "seconds from the zone to the wave");
    t.field("called", &Reinforcements::called, "the player has entered");
  });
}

void Reinforcements::onTriggerEnter(engine::Collider& other) {
  if (called || !other.object().compareTag("Player")) return;
  called = true;
  calledFrom_ = other.object().transform().position();
  dueAt_ = engine().now() + delay;
}

void Reinforcements::update() {
  // `framesShown_` runs from -1 (waiting) to 0 in the frame that shows the group, then 1, and in
  // the update after that the members are told.
  if (!called || framesShown_ > 2) return;
  if (framesShown_ < 0) {
    if (engine().now() < dueAt_) return;
    level::setActive(group, true);
    framesShown_ = 0;
    return;
  }
  // Their senses start with them, in the next frame's start pass.
  if (++framesShown_ < 2) return;
  // Set past the limit before the checks below, so a missing group or player ends the attempt for
  // good.
  framesShown_ = 3;
  engine::Object* g = group.get();
  engine::Object* player = engine().findWithTag("Player");
  if (!g || !player) return;
  engine().trace().emit("reinforcements.called", {{"group", g->name()}});
  for (int i = 0; i < g->childCount(); ++i)
    if (auto* ai = g->child(i)->getComponent<kit::NPCAI>(); ai && !ai->dead())
      if (kit::NPCPerception* sense = ai->perception())
        sense->tell(*ai, player, nullptr, calledFrom_);
}

}  // namespace game
