#include "platform/character_kit/nav_mesh_refresh.h"

#include "platform/engine/navigation.h"

namespace kit {

void NavMeshRefresh::onEnable() {
  engine().navigation().rebuild();
  ++rebuilds;
}

namespace {
const engine::Registration<NavMeshRefresh> reg("NavMeshRefresh", [](auto& t) {
  t.field("rebuilds", &NavMeshRefresh::rebuilds, "how many times it has rebuilt");
});
}  // namespace

}  // namespace kit
