/*
 * Works out where a voice sits relative to the listener and how loud it is before distance
 * attenuation, which is left to the caller.
 */
#include "placement.h"

#include <algorithm>
#include <cmath>

namespace desktop {

float unitGain(float g) {
  return std::isfinite(g) ? std::clamp(g, 0.0f, 1.0f) : 0.0f;
}

Placement place(const engine::Voice& v, const engine::AudioMix& mix, const AudioVolumes& volumes,
                float spread) {
  Placement p;
  const float blend = unitGain(v.spatialBlend);
  if (blend > 0) {
    // The engine's axes: +x right, +y up, +z ahead; the mixer looks down -z.
    engine::Vec3 rel = mix.listener.rotation.inverse() * (v.position - mix.listener.position);
    const float across = std::sqrt(rel.x * rel.x + rel.z * rel.z);
    if (spread < 1 && across > 1e-6f) {
      // Narrows the angle to the side: with a spread of 0.5, a sound 90 degrees right moves to 45,
      // at the same distance.
      const float side =
          std::asin(std::clamp(rel.x / across, -1.0f, 1.0f)) * std::max(0.0f, spread);
      rel.x = across * std::sin(side);
      rel.z = across * std::cos(side) * (rel.z < 0 ? -1.0f : 1.0f);
    }
    p.position = engine::Vec3{rel.x, rel.y, -rel.z} * blend;
  }
  const float group = v.group == engine::AudioGroup::Music ? volumes.music : volumes.effects;
  // A voice's own volume may exceed 1; the other factors are capped there.
  p.gain = std::max(0.0f, std::isfinite(v.volume) ? v.volume : 0.0f) * unitGain(group) *
           unitGain(volumes.master) * unitGain(mix.volume);
  return p;
}

}  // namespace desktop
