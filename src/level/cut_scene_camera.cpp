#include "level/cut_scene_camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerCutSceneCamera(engine::TypeRegistry& registry) {
  registry.add<CutSceneCamera>("CutSceneCamera", [](auto& t) {
    t.field("onscreen", &CutSceneCamera::onscreen, "the on-screen HUD, down while it films");
  });
}

void CutSceneCamera::onEnable() {
  engine::Object* hud = onscreen.get();
  hid_ = hud && hud->activeSelf();
  if (hid_) hud->setActive(false);
}

// A HUD something else took down meanwhile (the level ended) stays down.
void CutSceneCamera::onDisable() {
  engine::Object* hud = onscreen.get();
  if (hid_ && hud && !hud->activeSelf()) hud->setActive(true);
  hid_ = false;
}

}  // namespace game
