/*
 * Gives a car its engine sound: start creates and sets up a looping source, and update switches it
 * with the car's occupied flag and bends its pitch by speed.
 */
#include "platform/character_kit/engine_sound.h"
#include "platform/engine/type_registry.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/vehicle.h"
#include "platform/engine/widgets/audio_source.h"

namespace kit {

void EngineSound::start() {
  car_ = getComponent<Vehicle>();
  auto& s = object().addComponent<engine::AudioSource>();
  s.clip = engineSound;
  s.loop = true;
  s.volume = volume;
  s.minDistance = 3;
  source_ = &s;
}

void EngineSound::update() {
  Vehicle* car = car_.get();
  engine::AudioSource* s = source_.get();
  if (!car || !s) return;
  // Comparing with isPlaying makes this act on the change alone, so the start sound is heard once
  // per entry.
  if (car->occupied && !s->isPlaying()) {
    s->playOneShot(startSound);
    s->play();
  } else if (!car->occupied && s->isPlaying()) {
    s->stop();
  }
  // The absolute value lets reversing raise the pitch too, and the cap holds it at topPitch; half
  // of top speed gives 0.7 + 1.3 * 0.5 = 1.35.
  const float share = car->maxSpeed > 0 ? std::min(1.0f, std::abs(car->speed) / car->maxSpeed) : 0;
  s->pitch = idlePitch + (topPitch - idlePitch) * share;
}

void registerEngineSound(engine::TypeRegistry& registry) {
  registry.add<EngineSound>("EngineSound", [](auto& t) {
    t.field("engineSound", &EngineSound::engineSound, "looped while driven");
    t.field("startSound", &EngineSound::startSound, "when someone gets in");
    t.field("idlePitch", &EngineSound::idlePitch, "pitch at rest");
    t.field("topPitch", &EngineSound::topPitch, "pitch at top speed");
    t.field("volume", &EngineSound::volume);
  });
}

}  // namespace kit
