#pragma once
// Registers the component types of the player with the type registry.
namespace engine {
class TypeRegistry;
}

namespace game {

void registerPlayerComponents(engine::TypeRegistry& registry);

}  // namespace game
