/*
 * Answers whether an effect still runs or shows particles purely by comparing game time with
 * stored moments; no particle is simulated. Playing and emitting record those moments, and the
 * queries derive their answers from them on demand, so no per-frame update is needed.
 */
#include "platform/engine/widgets/particle_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace engine {

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

void ParticleSystem::play() {
  playing_ = true;
  playStart_ = engine().time().time;
}

void ParticleSystem::stop() {
  playing_ = false;
}

void ParticleSystem::emit(int n) {
  if (n <= 0) return;
  // The later end wins: an emit at 10 with lifetime 3 lasts to 13, even if another follows at 11
  // with lifetime 1.
  lastParticleEnd_ = std::max(lastParticleEnd_, engine().time().time + lifetime);
  lastEmit_ = engine().time().time;
}

float ParticleSystem::age() const {
  // Before any emit, lastEmit_ is hugely negative, so playStart_ decides.
  return static_cast<float>(engine().time().time - std::max(playStart_, lastEmit_));
}

bool ParticleSystem::isPlaying() const {
  // A run that is not looping ends by the clock alone; playing_ stays true, which aliveSelf()
  // relies on for the fade.
  return playing_ && (loop || engine().time().time < playStart_ + duration);
}

bool ParticleSystem::aliveSelf() const {
  const double now = engine().time().time;
  if (isPlaying()) return true;
  // With duration 1 and lifetime 1, a play at 5 stops emitting at 6 and counts as alive until 7.
  if (playing_ && now < playStart_ + duration + lifetime) return true;  // last particles fading
  return now < lastParticleEnd_;
}

bool ParticleSystem::isAlive(bool withChildren) const {
  if (aliveSelf()) return true;
  if (!withChildren) return false;
  for (ParticleSystem* p : object().getComponentsInChildren<ParticleSystem>(true))
    if (p != this && p->aliveSelf()) return true;
  return false;
}

void registerParticleSystem(engine::TypeRegistry& registry) {
  registry.add<ParticleSystem>("ParticleSystem", [](auto& t) {
    t.field("duration", &ParticleSystem::duration);
    t.field("lifetime", &ParticleSystem::lifetime);
    t.field("loop", &ParticleSystem::loop);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("count", &ParticleSystem::count, "particles shown at once");
    t.field("speed", &ParticleSystem::speed, "metres per second outwards");
    t.field("gravity", &ParticleSystem::gravity, "downwards pull; negative rises");
    t.field("startSize", &ParticleSystem::startSize);
    t.field("endSize", &ParticleSystem::endSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("sprite", &ParticleSystem::sprite, "picture under resources/; empty: by colour");
    t.op("Play", &ParticleSystem::play);
    t.op("Stop", &ParticleSystem::stop);
    t.op("Emit", &ParticleSystem::emit);
  });
}

}  // namespace engine
