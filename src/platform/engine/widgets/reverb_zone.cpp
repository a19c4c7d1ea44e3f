/*
 * Turns a preset name into a reverberation kind and keeps the zone attached to the engine's audio
 * only between enabling and disabling.
 */
#include "platform/engine/widgets/reverb_zone.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace engine {

// The match is exact and case-sensitive, so "Hall" or an empty preset gives None. It is worked out
// at each call, so a changed preset counts from the next one.
Reverb ReverbZone::reverb() const {
  if (preset == "outdoors") return Reverb::Outdoors;
  if (preset == "room") return Reverb::Room;
  if (preset == "hall") return Reverb::Hall;
  return Reverb::None;
}

void ReverbZone::awake() {
  if (reverb() == Reverb::None)
    engine().logError("ReverbZone on '" + object().name() + "': unknown preset '" + preset +
                      "' (outdoors, room or hall); the place stays dry");
}

void ReverbZone::onEnable() {
  engine().audio().attach(*this);
}

void ReverbZone::onDisable() {
  engine().audio().detach(*this);
}

void registerReverbZone(engine::TypeRegistry& registry) {
  registry.add<ReverbZone>("ReverbZone", [](auto& t) {
    t.field("preset", &ReverbZone::preset, "outdoors, room or hall");
    t.field("radius", &ReverbZone::radius, "metres around the object; 0: the whole scene");
  });
}

}  // namespace engine
