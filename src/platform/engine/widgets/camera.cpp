#include "platform/engine/widgets/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace engine {

Camera* Camera::main(const Engine& e) {
  for (Object* o : e.findAllWithTag("MainCamera"))
    if (auto* c = o->getComponent<Camera>(); c && c->enabled()) return c;
  return nullptr;
}

void registerCamera(engine::TypeRegistry& registry) {
  registry.add<Camera>("Camera", [](auto& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
  });
}

}  // namespace engine
