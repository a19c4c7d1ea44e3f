/*
 * Keeps the trap's state in one flag: each use message flips it, and a body entering the volume
 * matters only while it is set.
 */
#include "platform/character_kit/trap.h"

#include "platform/character_kit/damageable.h"
#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/audio_source.h"

namespace kit {

void Trap::ActivateObject() {
  armed = !armed;
  if (armed) play(armSound);
}

void Trap::onTriggerEnter(engine::Collider& other) {
  if (!armed) return;
  Damageable* victim = findDamageable(&other.object());
  // The player is told apart by type, so a trap that spares them stays armed when they walk in.
  if (!victim || (!hurtsPlayer && dynamic_cast<PlayerLink*>(victim))) return;
  // Settled before the damage goes out, so whatever the blow sets off already finds the trap in
  // its new state.
  armed = rearms;
  ++timesSprung;
  play(springSound);
  victim->takeDamage(damage, &transform(), false);
}

void Trap::play(const engine::AudioClip& clip) {
  playSound(*this, clip);
}

void registerTrap(engine::TypeRegistry& registry) {
  registry.add<Trap>("Trap", [](auto& t) {
    t.field("armed", &Trap::armed, "set: the next victim in the volume springs it");
    t.field("damage", &Trap::damage, "hit points taken from the victim");
    t.field("hurtsPlayer", &Trap::hurtsPlayer, "the player can set it off too");
    t.field("rearms", &Trap::rearms, "stays armed after springing");
    t.field("timesSprung", &Trap::timesSprung);
    t.field("armSound", &Trap::armSound);
    t.field("springSound", &Trap::springSound);
    t.op("ActivateObject", &Trap::ActivateObject);
  });
}

}  // namespace kit
