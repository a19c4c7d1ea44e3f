#pragma once
// The hum of a car's engine: a looping source on the car that plays while someone drives it,
// its pitch rising with the car's speed from `idlePitch` at rest to `topPitch` at top speed.
// Needs the Vehicle on the same object; adds its own AudioSource.
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"

namespace engine {
class AudioSource;
}

namespace kit {

class Vehicle;

class EngineSound : public engine::Component {
 public:
  engine::AudioClip engineSound{"world/car_engine"};
  engine::AudioClip startSound{"world/car_start"};
  float idlePitch = 0.7f;
  float topPitch = 2.0f;
  float volume = 0.8f;

  void start() override;
  void update() override;

 private:
  engine::Ref<Vehicle> car_;
  engine::Ref<engine::AudioSource> source_;
};

}  // namespace kit
