#include "platform/character_kit/nav_mesh_refresh.h"

#include "platform/engine/navigation.h"
#include "platform/engine/type_registry.h"

namespace kit {

// Activation reaches a parent before its children, so at this moment the walls below are not
// active yet: the refresh waits for the late steps, when the whole revealed part stands.
void NavMeshRefresh::onEnable() {
  pending_ = true;
}

void NavMeshRefresh::lateUpdate() {
  if (!pending_) return;
  pending_ = false;
  engine().navigation().refresh(object());
  ++rebuilds;
}

void registerNavMeshRefresh(engine::TypeRegistry& registry) {
  registry.add<NavMeshRefresh>("NavMeshRefresh", [](auto& t) {
    t.field("rebuilds", &NavMeshRefresh::rebuilds, "how many times it has asked for a refresh");
  });
}

}  // namespace kit
