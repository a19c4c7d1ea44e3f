#include "platform/character_kit/weapon_effects.h"

#include "platform/character_kit/damageable.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

constexpr float kMarkLift = 0.01f;  // off the surface, so the mark is not hidden inside it

// A mark stays where it was placed, so it goes only on what stays put: a character walks off and
// falls, a gate rises, a barrel blows up, and a mark left behind would hang in the air.
bool holdsMarks(const engine::RaycastHit& hit) {
  engine::Object* o = hit.object();
  return o && hit.collider && !hit.collider->follows() && !findDamageable(o);
}

}  // namespace

void WeaponEffects::shotFired(const engine::RaycastHit* hit) {
  if (muzzleFlash) muzzleFlash->emit(1);
  if (!hit || !impactMark || maxImpactMarks <= 0) return;
  if (!holdsMarks(*hit)) return;
  std::erase_if(marks_, [](const engine::Ref<engine::Object>& m) { return !m; });
  while (static_cast<int>(marks_.size()) >= maxImpactMarks) {
    engine().destroy(marks_.front().get());
    marks_.pop_front();
  }
  const engine::Vec3 at = hit->point + hit->normal * kMarkLift;
  if (engine::Object* mark = engine().instantiate(*impactMark, at, {})) marks_.emplace_back(mark);
}

void registerWeaponEffects(engine::TypeRegistry& registry) {
  registry.add<WeaponEffects>("WeaponEffects", [](auto& t) {
    t.field("muzzleFlash", &WeaponEffects::muzzleFlash, "burst on every shot");
    t.field("impactMark", &WeaponEffects::impactMark, "template placed where a shot lands");
    t.field("maxImpactMarks", &WeaponEffects::maxImpactMarks, "oldest marks go beyond this");
  });
}

}  // namespace kit
