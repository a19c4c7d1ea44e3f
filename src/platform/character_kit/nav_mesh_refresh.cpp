#include "platform/character_kit/nav_mesh_refresh.h"

#include "platform/engine/navigation.h"
#include "platform/engine/type_registry.h"

namespace kit {

// Activation reaches a parent before its children, so at this moment the walls below are not
// active yet: the build waits for the end of the frame, when the whole revealed part stands.
void NavMeshRefresh::onEnable() {
  pending_ = true;
}

void NavMeshRefresh::lateUpdate() {
  if (!pending_) return;
  pending_ = false;
  engine().navigation().rebuild();
  ++rebuilds;
}

void registerNavMeshRefresh(engine::TypeRegistry& registry) {
  registry.add<NavMeshRefresh>("NavMeshRefresh", [](auto& t) {
    t.field("rebuilds", &NavMeshRefresh::rebuilds, "how many times it has rebuilt");
  });
}

}  // namespace kit
