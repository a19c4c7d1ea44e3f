/*
 * Reads the stored difficulty once at start, turns it into a set of scales and writes these into
 * the NPC registry and the player. Either target may be absent and is then skipped.
 */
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
    t.field("hardEnemyDamage", &LevelDifficulty::hardEnemyDamage,
            "at hard, this enemy damage and aim multiplier instead of the common one; 0: common");
  });
}

// Once per load: a restart loads the scene afresh, with the level's own values again.
void LevelDifficulty::start() {
  applied = storedDifficulty(engine());
  DifficultyScale s = difficultyScale(applied);
  // Replaces the common multiplier before it is used, so the two never stack.
  if (applied == names::kHard && hardEnemyDamage > 0) s.enemyDamage = hardEnemyDamage;
  if (auto* registry = engine().findComponent<kit::NPCRegistry>()) {
    // Multiplied in, so the level's own value still counts: 1.5 in the registry with a scale of 2
    // gives 3.
    registry->difficulty *= s.enemyDamage;
    registry->reactionScale *= s.enemyReaction;
  }
  // At normal the player's own regeneration settings stay as they are.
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
