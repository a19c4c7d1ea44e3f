/*
 * Calls the registration function of each host and reward component in turn, so one call makes all
 * these types known to the registry.
 */
#include "host/host_components.h"

#include "platform/engine/type_registry.h"

namespace game {
// Declared here, not through headers, so a definition whose signature or namespace drifts from
// these lines fails only at link time.
void registerButtonMgr(engine::TypeRegistry& registry);
void registerConstant(engine::TypeRegistry& registry);
void registerHealth(engine::TypeRegistry& registry);
void registerJianKang(engine::TypeRegistry& registry);
void registerRewardCanvas(engine::TypeRegistry& registry);
void registerRewardController(engine::TypeRegistry& registry);
void registerRewardNode(engine::TypeRegistry& registry);
void registerRewardPanel(engine::TypeRegistry& registry);
}  // namespace game

namespace game {

void registerHostComponents(engine::TypeRegistry& registry) {
  registerButtonMgr(registry);
  registerConstant(registry);
  registerHealth(registry);
  registerJianKang(registry);
  registerRewardCanvas(registry);
  registerRewardController(registry);
  registerRewardNode(registry);
  registerRewardPanel(registry);
}

}  // namespace game
