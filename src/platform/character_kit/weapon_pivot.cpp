/*
 * Each frame copies the mouse look's dead-zone offset into the pivot child's local rotation, then
 * reports the aim state to the player. Without a mouse look above this object, or outside
 * dead-zone aiming, the child is held straight.
 */
#include "platform/character_kit/weapon_pivot.h"

#include "platform/character_kit/mouse_look.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void WeaponPivot::start() {
  player_.find(engine());
  // A pivot set beforehand wins; the first child is only the fallback.
  if (!pivotChild && object().childCount() > 0) pivotChild = object().child(0);
  mouseLook_ = object().getComponentInParent<MouseLook>();
  if (PlayerLink* p = player_.get()) p->attachWeaponPivot(this);
}

engine::Vec3 WeaponPivot::aimForward() const {
  engine::Object* c = pivotChild.get();
  return c ? c->transform().forward() : transform().forward();
}

void WeaponPivot::update() {
  MouseLook* look = mouseLook_.get();
  bool dz = look && look->dzAiming;
  if (engine::Object* c = pivotChild.get()) {
    engine::Vec2 off = dz ? look->aimOffset : engine::Vec2{};
    // The horizontal offset turns about y and the vertical one, negated, about x: an offset of (3,
    // 2) gives angles (-2, 3, 0).
    c->transform().setLocalEulerAngles({-off.y, off.x, 0});
  }
  if (PlayerLink* p = player_.get()) p->setAimState(dz, dz || swayLeading);
}

void registerWeaponPivot(engine::TypeRegistry& registry) {
  registry.add<WeaponPivot>("WeaponPivot", [](auto& t) {
    t.field("deadZoneZooming", &WeaponPivot::deadZoneZooming, "dead zone applies while zoomed");
    t.field("deadZoneLooking", &WeaponPivot::deadZoneLooking, "dead zone applies while not zoomed");
    t.field("swayLeading", &WeaponPivot::swayLeading, "crosshair follows the swaying weapon");
    t.field("pivotChild", &WeaponPivot::pivotChild, "the weapons' pivot point; empty: first child");
  });
}

}  // namespace kit
