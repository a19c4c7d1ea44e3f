#pragma once
// Registers the component types of level scripting with the type registry.
namespace engine {
class TypeRegistry;
}

namespace game {

void registerLevelComponents(engine::TypeRegistry& registry);

}  // namespace game
