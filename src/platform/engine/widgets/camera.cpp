#include "platform/engine/widgets/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace engine {

namespace {

constexpr std::string_view kMainCameraTag = "MainCamera";

// Hierarchy order, as Engine::findWithTag, without a list of the tagged objects.
Camera* search(const Object& o) {
  // An inactive or destroyed object rules out its whole subtree.
  if (!o.activeInHierarchy() || o.destroyed()) return nullptr;
  if (o.compareTag(kMainCameraTag))
    if (auto* c = o.getComponent<Camera>(); c && c->enabled()) return c;
  for (const Object* child : o.children())
    if (Camera* c = search(*child)) return c;
  return nullptr;
}

}  // namespace

Camera* Camera::main(const Engine& e) {
  Engine::MainCameraCache& cache = e.mainCameraCache();
  if (cache.epoch == e.cameraEpoch()) {
    auto* c = static_cast<Camera*>(cache.camera.get());
    if (!c) return nullptr;
    if (c->isActiveAndEnabled() && !c->object().destroyed() &&
        c->object().compareTag(kMainCameraTag))
      return c;
  }
  // Walked in place: a camera switched on or off (a cut-scene's, a car's) must not allocate.
  Camera* found = nullptr;
  e.forEachRoot([&found](Object& r) {
    if (!found) found = search(r);
  });
  cache.camera = found;
  cache.epoch = e.cameraEpoch();
  return found;
}

void Camera::onEnable() {
  engine().camerasChanged();
}
void Camera::onDisable() {
  engine().camerasChanged();
}

void registerCamera(engine::TypeRegistry& registry) {
  registry.add<Camera>("Camera", [](auto& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
  });
}

}  // namespace engine
