/*
 * Passes one registry to the registration function of each localization component; these are
 * declared here by hand, so their signatures must match the definitions at link time.
 */
#include "localization/localization_components.h"

#include "platform/engine/type_registry.h"

namespace game {
void registerLocalizationImage(engine::TypeRegistry& registry);
void registerLocalizationPrefix(engine::TypeRegistry& registry);
void registerLocalizationText(engine::TypeRegistry& registry);
}  // namespace game

namespace game {

void registerLocalizationComponents(engine::TypeRegistry& registry) {
  registerLocalizationImage(registry);
  registerLocalizationPrefix(registry);
  registerLocalizationText(registry);
}

}  // namespace game
