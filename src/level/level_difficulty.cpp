#include "level/level_difficulty.h"

#include "flow/difficulty_switch.h"
#include "game/shared_names.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "player/fps_player.h"

namespace game {

void registerLevelDifficulty(engine::TypeRegistry& registry) {
  registry.add<LevelDifficulty>("LevelDifficulty", [](auto& t) {
    t.field("applied", &LevelDifficulty::applied, "the difficulty applied (0 easy, 1, 2 hard)");
  });
}

// Once per load: a restart loads the scene afresh, with the level's own values again.
void LevelDifficulty::start() {
  applied = storedDifficulty(engine());
  const DifficultyScale s = difficultyScale(applied);
  if (auto* registry = engine().findComponent<kit::NPCRegistry>()) {
    registry->difficulty *= s.enemyDamage;
    registry->reactionScale *= s.enemyReaction;
  }
  if (auto* player = engine().findComponent<FPSPlayer>(); player && applied != names::kNormal) {
    player->regenerateHealth = s.regenerate;
    if (s.regenerate) {
      player->healthRegenDelay = s.regenDelay;
      player->healthRegenRate = s.regenRate;
    }
  }
  engine().trace().emit("difficulty.applied", {{"difficulty", applied}});
}

}  // namespace game
