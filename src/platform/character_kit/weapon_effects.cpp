#include "platform/character_kit/weapon_effects.h"

#include "platform/character_kit/damageable.h"
#include "platform/character_kit/surface.h"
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
  if (!hit || maxImpactMarks <= 0 || !holdsMarks(*hit)) return;
  const engine::TemplateRef* mark = &impactMark;
  switch (surfaceOf(hit->object())) {
    case SurfaceKind::Metal:
      mark = &metalMark;
      break;
    case SurfaceKind::Wood:
      mark = &woodMark;
      break;
    case SurfaceKind::Sand:
    case SurfaceKind::Grass:
      mark = &sandMark;
      break;
    case SurfaceKind::Stone:
    case SurfaceKind::Flesh:  // people take no marks: they move
      break;
  }
  if (!*mark) mark = &impactMark;
  if (!*mark) return;
  std::erase_if(marks_, [](const engine::Ref<engine::Object>& m) { return !m; });
  while (static_cast<int>(marks_.size()) >= maxImpactMarks) {
    engine().destroy(marks_.front().get());
    marks_.pop_front();
  }
  const engine::Vec3 at = hit->point + hit->normal * kMarkLift;
  if (engine::Object* placed = engine().instantiate(**mark, at, {})) marks_.emplace_back(placed);
}

void registerWeaponEffects(engine::TypeRegistry& registry) {
  registry.add<WeaponEffects>("WeaponEffects", [](auto& t) {
    t.field("muzzleFlash", &WeaponEffects::muzzleFlash, "burst on every shot");
    t.field("impactMark", &WeaponEffects::impactMark, "template placed where a shot lands");
    t.field("metalMark", &WeaponEffects::metalMark, "in place of impactMark on metal");
    t.field("woodMark", &WeaponEffects::woodMark, "in place of impactMark on wood");
    t.field("sandMark", &WeaponEffects::sandMark, "in place of impactMark on sand or grass");
    t.field("maxImpactMarks", &WeaponEffects::maxImpactMarks, "oldest marks go beyond this");
  });
}

}  // namespace kit
