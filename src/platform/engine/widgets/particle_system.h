#pragma once
// A particle system, reduced to its timing: it plays for `duration` seconds of game time (or on
// and on when looping) and its particles live `lifetime` seconds after they are emitted.
#include "platform/engine/type_registry.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  float duration = 1;
  float lifetime = 1;
  bool loop = false;
  bool playOnAwake = true;

  void onEnable() override;
  void play();
  void stop();
  void emit(int count);
  bool isPlaying() const;
  // Still emitting or still showing particles; with children, any child system counts too.
  bool isAlive(bool withChildren = true) const;

 private:
  bool aliveSelf() const;
  bool playing_ = false;
  double playStart_ = 0;
  double lastParticleEnd_ = -1;
};

}  // namespace engine
