/*
 * Eases the main camera's field of view towards the zoomed or the normal angle each frame,
 * following the player's zoom state; zoomMode plays no part in the easing.
 */
#include "platform/character_kit/iron_sights.h"

#include <algorithm>

#include "platform/character_kit/kit_math.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/camera.h"

namespace kit {

void IronSights::start() {
  player_.find(engine());
}

void IronSights::lateUpdate() {
  engine::Camera* cam = engine::Camera::main(engine());
  if (!cam) return;
  // Reloading drops the view back to normal even while the player still counts as zoomed.
  bool zoomed = player_ && player_->isZoomed() && !reloading;
  // Unscaled time keeps the easing at the same pace when the game is slowed. With fovSpeed 8 and a
  // frame of 0.02 s, t is 0.16, so 60 moves to 56.8 on the way to 40.
  float t = std::min(1.0f, fovSpeed * engine().time().unscaledDeltaTime);
  cam->fieldOfView = lerp(cam->fieldOfView, zoomed ? zoomFov : normalFov, t);
}

void registerIronSights(engine::TypeRegistry& registry) {
  registry.add<IronSights>("IronSights", [](auto& t) {
    t.field("zoomMode", &IronSights::zoomMode,
            "0 hold, 1 toggle, 2 both (tap toggles, hold holds)");
    t.field("reloading", &IronSights::reloading, "the weapon in hand is reloading");
    t.field("normalFov", &IronSights::normalFov, "degrees");
    t.field("zoomFov", &IronSights::zoomFov, "degrees while zoomed");
    t.field("fovSpeed", &IronSights::fovSpeed, "share of the change per real second");
  });
}

}  // namespace kit
