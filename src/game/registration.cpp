/*
 * Fills the type registry group by group, from the engine and kit to the game's own components,
 * and adds one launch step.
 */
#include "game/registration.h"

#include "flow/flow_components.h"
#include "host/health.h"
#include "host/host_components.h"
#include "level/level_components.h"
#include "localization/localization_components.h"
#include "platform/character_kit/kit_components.h"
#include "platform/engine/engine_components.h"
#include "platform/engine/launch_steps.h"
#include "player/player_components.h"

namespace game {

void registerGame(engine::TypeRegistry& registry) {
  engine::registerEngineComponents(registry);
  kit::registerKitComponents(registry);
  registerFlowComponents(registry);
  registerPlayerComponents(registry);
  registerLevelComponents(registry);
  registerHostComponents(registry);
  registerLocalizationComponents(registry);
  // The function is handed over by address and not called at this point.
  engine::addLaunchStep(&health::Initialize);
}

}  // namespace game
