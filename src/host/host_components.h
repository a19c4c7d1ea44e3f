#pragma once
// Registers the component types of host services and rewards with the type registry.
namespace engine {
class TypeRegistry;
}

namespace game {

void registerHostComponents(engine::TypeRegistry& registry);

}  // namespace game
