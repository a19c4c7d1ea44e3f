#include "platform/character_kit/world_recenter.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <cmath>

#include "platform/engine/collider.h"
#include "platform/engine/physics_bridge.h"

namespace kit {

void WorldRecenter::lateUpdate() {
  if (threshold <= 0) return;
  engine::Vec3 p = transform().position();
  if (std::hypot(p.x, p.z) <= threshold) return;
  const engine::Vec3 shift{p.x, 0, p.z};
  for (engine::Object* root : engine().roots()) {
    if (root->layer() == uiLayer) continue;
    root->transform().setLocalPosition(root->transform().localPosition() - shift);
    // Free bodies lead their transforms, so the shift must reach them in the physics world
    // too, or a car at speed would be left behind over empty space.
    for (engine::Collider* c : root->getComponentsInChildren<engine::Collider>())
      if (c->hasBody() && c->motion() == engine::Motion::Dynamic)
        engine().physics().setPose(c->body(), c->transform().position(), c->transform().rotation());
  }
  worldOffset += shift;
  // Level geometry moved too: static bodies are not otherwise followed.
  engine().physicsBridge().syncAll();
}

void registerWorldRecenter(engine::TypeRegistry& registry) {
  registry.add<WorldRecenter>("WorldRecenter", [](auto& t) {
    t.field("threshold", &WorldRecenter::threshold, "ground distance that triggers a shift; 0 off");
    t.field("worldOffset", &WorldRecenter::worldOffset, "total shift so far");
    t.field("uiLayer", &WorldRecenter::uiLayer, "roots on this layer stay put");
  });
}

}  // namespace kit
