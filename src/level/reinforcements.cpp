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
  startRoutine(arrive(other.object().transform().position()));
}

engine::Routine Reinforcements::arrive(engine::Vec3 at) {
  co_await engine::waitSeconds(delay);
  level::setActive(group, true);
  // Their senses start with them, in the next frame's start pass.
  co_await engine::nextFrame();
  co_await engine::nextFrame();
  engine::Object* g = group.get();
  engine::Object* player = engine().findWithTag("Player");
  if (!g || !player) co_return;
  engine().trace().emit("reinforcements.called", {{"group", g->name()}});
  for (int i = 0; i < g->childCount(); ++i)
    if (auto* ai = g->child(i)->getComponent<kit::NPCAI>(); ai && !ai->dead())
      if (kit::NPCPerception* sense = ai->perception()) sense->tell(*ai, player, nullptr, at);
}

}  // namespace game
