#pragma once
// Everything the game adds to the engine before a scene is built: the component types its
// scenes use (the engine's and the kits' as well as its own) and its launch steps. Programs
// that build scenes call it once at start; calling it again changes nothing.
namespace engine {
class TypeRegistry;
}

namespace game {

void registerGame(engine::TypeRegistry& registry);

}  // namespace game
