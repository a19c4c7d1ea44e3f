#include "platform/character_kit/npc_registry.h"

#include <algorithm>

#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/engine/type_registry.h"

namespace kit {

void NPCRegistry::prune() {
  std::erase_if(npcs, [](const engine::Ref<engine::Object>& r) { return !r || r->destroyed(); });
  if (std::erase_if(characters_, [](const engine::Ref<NPCAI>& r) { return !r; }))
    grid_.invalidate();
}

void NPCRegistry::Register(engine::Object* npc) {
  if (!npc) return;
  prune();
  if (std::none_of(npcs.begin(), npcs.end(), [npc](const auto& r) { return r == npc; }))
    npcs.emplace_back(npc);
  NPCAI* ai = npc->getComponent<NPCAI>();
  if (ai && std::none_of(characters_.begin(), characters_.end(),
                         [ai](const auto& r) { return r == ai; })) {
    characters_.emplace_back(ai);
    grid_.invalidate();
    hearingFrame_ = -1;
  }
}

void NPCRegistry::Unregister(engine::Object* npc) {
  std::erase_if(npcs, [npc](const auto& r) { return r == npc; });
  std::erase_if(characters_, [npc](const auto& r) { return !r || &r->object() == npc; });
  grid_.invalidate();
}

const PlayerHandle& NPCRegistry::player() {
  player_.findIfMissing(engine());
  return player_;
}

void NPCRegistry::reportShot(const engine::Vec3& at, const engine::Object* shooter) {
  // Only those near enough can hear it: the grid finds them within the widest hearing radius
  // (worked out once a frame) without asking everyone.
  const std::int64_t frame = engine().time().frameCount;
  if (frame != hearingFrame_) {
    hearingFrame_ = frame;
    hearingReach_ = 0;
    for (const engine::Ref<NPCAI>& ref : characters_)
      if (NPCAI* ai = ref.get())
        if (NPCPerception* sense = ai->perception())
          hearingReach_ = std::max(hearingReach_, sense->hearingRadius);
  }
  forEachNear(at, hearingReach_, [&](NPCAI& ai) {
    if (ai.dead()) return;
    if (NPCPerception* sense = ai.perception()) sense->hear(at, shooter);
  });
}

std::vector<engine::Object*> NPCRegistry::living() {
  prune();
  std::vector<engine::Object*> out;
  out.reserve(npcs.size());
  for (const auto& r : npcs) out.push_back(r.get());
  return out;
}

int NPCRegistry::MoveFollowingNPCs(const engine::Vec3& point) {
  int sent = 0;
  for (engine::Object* npc : living()) {
    NPCAI* ai = npc->getComponent<NPCAI>();
    if (!ai || !ai->followPlayer || ai->dead()) continue;
    ai->walkTo(point);
    ++sent;
  }
  return sent;
}

void registerNpcRegistry(engine::TypeRegistry& registry) {
  registry.add<NPCRegistry>("NPCRegistry", [](auto& t) {
    t.field("npcs", &NPCRegistry::npcs, "the level's characters");
    t.field("difficulty", &NPCRegistry::difficulty, "times the characters' damage and accuracy");
    t.field("reactionScale", &NPCRegistry::reactionScale,
            "multiplies the reaction time before a first shot");
    t.op("Register", &NPCRegistry::Register);
    t.op("Unregister", &NPCRegistry::Unregister);
  });
}

}  // namespace kit
