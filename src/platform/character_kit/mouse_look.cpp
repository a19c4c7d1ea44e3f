/*
 * Turns look input into view angles. update() decides whether looking is allowed, look() lets the
 * dead zone take its share and adds the rest to yaw and pitch, and apply() writes both to the
 * transforms. The angles live in fields and are written whole, so a rotation set elsewhere on the
 * body is overwritten at the next look.
 */
#include "platform/character_kit/mouse_look.h"

#include <algorithm>

#include "platform/character_kit/input_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

// Moves `offset` by `delta` inside [-zone, zone] and returns what spilled over.
float spill(float& offset, float delta, float zone) {
  // With offset 4, delta 3 and zone 5, the wanted 7 is held at 5 and 2 is returned to turn the
  // view.
  float wanted = offset + delta;
  offset = std::clamp(wanted, -zone, zone);
  return wanted - offset;
}

}  // namespace

void MouseLook::start() {
  player_.find(engine());
  if (engine::Object* p = player_.object()) input_ = p->getComponent<InputControl>();
  if (!body) body = object().parent();
  engine::Object* b = body.get();
  // Takes over the body's placed heading; otherwise the first look would snap it to the field's
  // value.
  yaw = b ? b->transform().localEulerAngles().y : 0;
}

void MouseLook::update() {
  if (!input_ || (player_ && (player_->isRestarting() || !player_->isAlive()))) return;
  if (engine().timeScale() <= 0) return;  // no looking around while paused
  look(input_->lookX * sensitivity, input_->lookY * sensitivity);
}

void MouseLook::look(float dx, float dy) {
  if (dzAiming) {
    dx = spill(aimOffset.x, dx, deadZone);
    dy = spill(aimOffset.y, dy, deadZone);
  } else {
    // Recentred, so dead-zone aiming starts from the middle when switched on again.
    aimOffset = {};
  }
  yaw += dx;
  pitch = std::clamp(pitch + dy, minPitch, maxPitch);
  apply();
}

void MouseLook::apply() {
  if (engine::Object* b = body.get()) b->transform().setLocalEulerAngles({0, yaw, 0});
  // The sign flips because pitch counts upwards as positive. Without a body this object carries
  // the yaw as well.
  transform().setLocalEulerAngles({-pitch, body ? 0.0f : yaw, 0});
}

void registerMouseLook(engine::TypeRegistry& registry) {
  registry.add<MouseLook>("MouseLook", [](auto& t) {
    t.field("sensitivity", &MouseLook::sensitivity, "view degrees per unit of look input");
    t.field("minPitch", &MouseLook::minPitch, "degrees");
    t.field("maxPitch", &MouseLook::maxPitch, "degrees");
    t.field("body", &MouseLook::body, "object turned by yaw; empty: the parent");
    t.field("dzAiming", &MouseLook::dzAiming, "dead-zone aiming on");
    t.field("deadZone", &MouseLook::deadZone, "degrees the aim may wander, per axis");
    t.field("yaw", &MouseLook::yaw);
    t.field("pitch", &MouseLook::pitch, "degrees, up positive");
    t.field("aimOffset", &MouseLook::aimOffset, "aim within the dead zone, degrees");
  });
}

}  // namespace kit
