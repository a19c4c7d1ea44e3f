#pragma once
// Registers the component types of the first- and third-person kits' components with the type
// registry.
namespace engine {
class TypeRegistry;
}

namespace kit {

void registerKitComponents(engine::TypeRegistry& registry);

}  // namespace kit
