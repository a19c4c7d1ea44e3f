/*
 * Passes one registry through three registration functions in turn, so callers need a single call.
 */
#include "player/player_components.h"

#include "platform/engine/type_registry.h"

namespace game {
// Declared by hand: a definition with another namespace or parameter type fails only at link time.
void registerFpsPlayer(engine::TypeRegistry& registry);
void registerUsePrompt(engine::TypeRegistry& registry);
void registerDamageIndicator(engine::TypeRegistry& registry);
}  // namespace game

namespace game {

void registerPlayerComponents(engine::TypeRegistry& registry) {
  registerFpsPlayer(registry);
  registerUsePrompt(registry);
  registerDamageIndicator(registry);
}

}  // namespace game
