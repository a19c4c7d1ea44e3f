/*
 * Each time the component is enabled it asks the engine's navigation for a rebuild and counts it,
 * even if nothing in the scene changed.
 */
#include "platform/character_kit/nav_mesh_refresh.h"

#include "platform/engine/navigation.h"
#include "platform/engine/type_registry.h"

namespace kit {

void NavMeshRefresh::onEnable() {
  engine().navigation().rebuild();
  ++rebuilds;
}

void registerNavMeshRefresh(engine::TypeRegistry& registry) {
  registry.add<NavMeshRefresh>("NavMeshRefresh", [](auto& t) {
    t.field("rebuilds", &NavMeshRefresh::rebuilds, "how many times it has rebuilt");
  });
}

}  // namespace kit
