#pragma once
// Registers the component types of localization with the type registry.
namespace engine {
class TypeRegistry;
}

namespace game {

void registerLocalizationComponents(engine::TypeRegistry& registry);

}  // namespace game
