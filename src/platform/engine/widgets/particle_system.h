#pragma once
// A particle system: it plays for `duration` seconds of game time (or on and on when looping)
// and its particles live `lifetime` seconds after they are emitted. The look fields (count,
// speed, sizes, colours, gravity) are data for front-ends that draw; nothing here moves them.
#include "platform/engine/type_registry.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  float duration = 1;
  float lifetime = 1;
  bool loop = false;
  bool playOnAwake = true;
  int count = 16;     // particles shown at once
  float speed = 2;    // metres per second outwards
  float gravity = 0;  // metres per second squared downwards (negative: they rise)
  float startSize = 0.12f, endSize = 0.3f;
  Color startColor{1, 0.85f, 0.45f, 1};
  Color endColor{0.3f, 0.3f, 0.3f, 0};
  // The picture each particle is drawn as, facing the camera (a path under resources/, such as
  // "sprites/smoke"); empty: chosen by its colour and size (fire, sparks, blood, smoke or dust).
  std::string sprite;

  void onEnable() override;
  void play();
  void stop();
  void emit(int count);
  bool isPlaying() const;
  // Still emitting or still showing particles; with children, any child system counts too.
  bool isAlive(bool withChildren = true) const;
  // Seconds of game time since it last began to play, or since its last emit.
  float age() const;

 private:
  bool aliveSelf() const;
  bool playing_ = false;
  double playStart_ = 0;
  double lastParticleEnd_ = -1;
  double lastEmit_ = -1e9;
};

}  // namespace engine
