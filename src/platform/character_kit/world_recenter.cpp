#include "platform/character_kit/world_recenter.h"

#include <cmath>

#include "platform/engine/physics_bridge.h"

namespace kit {

void WorldRecenter::lateUpdate() {
  if (threshold <= 0) return;
  engine::Vec3 p = transform().position();
  if (std::hypot(p.x, p.z) <= threshold) return;
  const engine::Vec3 shift{p.x, 0, p.z};
  for (engine::Object* root : engine().roots()) {
    if (root->layer() == uiLayer) continue;
    root->transform().localPosition -= shift;
  }
  worldOffset += shift;
  // Level geometry moved too: static bodies are not otherwise followed.
  engine().physicsBridge().syncAll();
}

namespace {
const engine::Registration<WorldRecenter> reg("WorldRecenter", [](auto& t) {
  t.field("threshold", &WorldRecenter::threshold, "ground distance that triggers a shift; 0 off");
  t.field("worldOffset", &WorldRecenter::worldOffset, "total shift so far");
  t.field("uiLayer", &WorldRecenter::uiLayer, "roots on this layer stay put");
});
}  // namespace

}  // namespace kit
