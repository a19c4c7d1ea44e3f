#pragma once
// Shot effects of the weapons below this object: a muzzle-flash burst and an impact mark where a
// shot lands on fixed, undamageable ground or walls (nothing that moves, falls or blows up), lifted
// off the surface and turned so that its up lies along the surface's normal (a flat mark lies on
// the wall; each turned its own way about it, so neighbours do not repeat), by what it is made of
// (kit::surfaceOf; a kind without a mark of its own takes `impactMark`). Up to `maxImpactMarks` of
// each kind show; the oldest goes when a new one would pass it. The marks are made once, at start,
// and then moved: a shot costs no allocation. A mark comes back by being switched off and on again,
// so its template's components start over in onEnable.
#include <array>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/widgets/particle_system.h"

namespace kit {

// Whether a mark may go where `hit` landed: on something fixed that cannot be destroyed, since a
// mark stays put and would hang in the air once its surface moved or was gone.
bool holdsMarks(const engine::RaycastHit& hit);

// A mark's turn on a surface of normal `normal`: its up along the normal, turned `twist` degrees
// about it.
engine::Quat markRotation(const engine::Vec3& normal, float twist);

class WeaponEffects : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> muzzleFlash;
  engine::TemplateRef impactMark;  // stone, and any kind below left empty
  engine::TemplateRef metalMark;
  engine::TemplateRef woodMark;
  engine::TemplateRef sandMark;  // sand and grass
  int maxImpactMarks = 16;

  void start() override;
  // `hit` is where the shot landed, or null for a miss.
  void shotFired(const engine::RaycastHit* hit);
  int impactMarkCount() const;  // marks showing

 private:
  struct Pool {
    std::vector<engine::Ref<engine::Object>> marks;  // made so far, up to the limit
    std::size_t next = 0;                            // the one the next shot takes
  };
  enum Kind { kStone, kMetal, kWood, kSand, kKinds };
  Kind poolOf(Kind k) const;
  const engine::TemplateRef& markOf(Kind k) const;
  engine::Object* makeMark(Kind k);
  std::array<Pool, kKinds> pools_;
  unsigned placed_ = 0;  // marks put down so far, for each one's own twist
};

}  // namespace kit
