#pragma once
// Registers the component types of the engine's own components: colliders, bodies and UI widgets
// with the type registry.
namespace engine {
class TypeRegistry;
}

namespace engine {

void registerEngineComponents(engine::TypeRegistry& registry);

}  // namespace engine
