#pragma once
// Registers the component types of game flow and menus with the type registry.
namespace engine {
class TypeRegistry;
}

namespace game {

void registerFlowComponents(engine::TypeRegistry& registry);

}  // namespace game
