#include "level/difficulty_only.h"

#include "flow/difficulty_switch.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerDifficultyOnly(engine::TypeRegistry& registry) {
  registry.add<DifficultyOnly>("DifficultyOnly", [](auto& t) {
    t.field("least", &DifficultyOnly::least,
            "the lowest difficulty it is there at (0 easy, 1 normal, 2 hard)");
  });
}

// Switched off at once, so nothing of it starts and no count of the living sees it. Levels
// keep such groups apart from any group a win counts the members of.
void DifficultyOnly::awake() {
  if (storedDifficulty(engine()) < least) object().setActive(false);
}

}  // namespace game
