/*
 * Shows where the last blow came from: each update turns its world position into a bearing from
 * the main camera and moves the marker to that bearing on the ring.
 */
#include "player/damage_indicator.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/camera.h"
#include "player/fps_player.h"

namespace game {

void registerDamageIndicator(engine::TypeRegistry& registry) {
  registry.add<DamageIndicator>("DamageIndicator", [](auto& t) {
    t.field("marker", &DamageIndicator::marker, "HUD element put on the ring");
    t.field("showFor", &DamageIndicator::showFor, "seconds after a blow");
    t.field("radius", &DamageIndicator::radius, "reference pixels from the centre");
  });
}

// Seen from above: the source's bearing from where the camera looks, 0 ahead, clockwise.
void DamageIndicator::update() {
  engine::Object* m = marker.get();
  if (!m) return;
  const FPSPlayer* player = activePlayer(engine(), player_);
  const engine::Camera* cam = engine::Camera::main(engine());
  const bool recent = player && cam && player->damagedFromKnown &&
                      engine().now() <= player->timeLastDamaged + showFor && player->hitPoints >= 1;
  if (m->activeSelf() != recent) m->setActive(recent);
  if (!recent) return;
  const engine::Vec3 local = cam->transform().inverseTransformPoint(player->damagedFrom);
  // A source straight above or below has no bearing, so the marker stays where it was.
  if (std::hypot(local.x, local.z) < 1e-3f) return;
  const float bearing = std::atan2(local.x, local.z);
  // A source directly to the right has local z 0 and positive x: the bearing is a quarter turn,
  // and radius 170 gives (170, 0).
  m->transform().setLocalPosition({radius * std::sin(bearing), radius * std::cos(bearing), 0});
}

}  // namespace game
