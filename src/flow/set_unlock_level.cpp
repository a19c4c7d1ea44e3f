/*
 * Writes the configured number under the configured key each time the component is enabled, then
 * flushes the store.
 */
#include "flow/set_unlock_level.h"

#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerSetUnlockLevel(engine::TypeRegistry& registry) {
  registry.add<SetUnlockLevel>("SetUnlockLevel", [](auto& t) {
    t.field("UI_Button", &SetUnlockLevel::UI_Button);
    t.field("level_name", &SetUnlockLevel::level_name, "store key written when shown");
    t.field("level", &SetUnlockLevel::level, "value written under level_name");
  });
}

void SetUnlockLevel::onEnable() {
  Set_Unlock_Level(level_name, level);
}

void SetUnlockLevel::Set_Unlock_Level(const std::string& levelName, int levelNumber) {
  // The write does not look at the old value, so a higher stored number is replaced too.
  engine().prefs().setInt(levelName, levelNumber);
  engine().prefs().flush();
}

}  // namespace game
