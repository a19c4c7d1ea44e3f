#pragma once
// Shot effects of the weapons below this object: a muzzle-flash burst and an impact mark where a
// shot lands on fixed, undamageable ground or walls (nothing that moves, falls or blows up), lifted
// off the surface. Marks are kept up to a limit; the oldest goes when a new one would pass it.
#include <deque>

#include "platform/engine/component.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/widgets/particle_system.h"

namespace kit {

class WeaponEffects : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> muzzleFlash;
  engine::TemplateRef impactMark;
  int maxImpactMarks = 16;

  // `hit` is where the shot landed, or null for a miss.
  void shotFired(const engine::RaycastHit* hit);
  int impactMarkCount() const { return static_cast<int>(marks_.size()); }

 private:
  std::deque<engine::Ref<engine::Object>> marks_;
};

}  // namespace kit
