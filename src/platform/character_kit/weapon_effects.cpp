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

engine::Object* WeaponEffects::makeMark() {
  engine::Object* mark = engine().instantiate(*impactMark);
  if (mark) mark->setActive(false);
  return mark;
}

void WeaponEffects::start() {
  if (!impactMark || maxImpactMarks <= 0) return;
  marks_.reserve(static_cast<std::size_t>(maxImpactMarks));
  while (static_cast<int>(marks_.size()) < maxImpactMarks)
    if (engine::Object* m = makeMark())
      marks_.emplace_back(m);
    else
      return;
}

void WeaponEffects::shotFired(const engine::RaycastHit* hit) {
  if (muzzleFlash) muzzleFlash->emit(1);
  if (!hit || !impactMark || maxImpactMarks <= 0) return;
  if (!holdsMarks(*hit)) return;
  if (static_cast<int>(marks_.size()) < maxImpactMarks) {  // a shot before start, or a new limit
    if (engine::Object* m = makeMark()) marks_.emplace_back(m);
  }
  if (marks_.empty()) return;
  next_ %= marks_.size();
  engine::Ref<engine::Object>& slot = marks_[next_++];
  if (!slot) slot = makeMark();  // destroyed by someone else
  engine::Object* mark = slot.get();
  if (!mark) return;
  mark->setActive(false);  // the oldest goes, and comes back here, started over
  mark->transform().setPosition(hit->point + hit->normal * kMarkLift);
  mark->setActive(true);
}

int WeaponEffects::impactMarkCount() const {
  int n = 0;
  for (const auto& m : marks_)
    if (m && m->activeSelf()) ++n;
  return n;
}

void registerWeaponEffects(engine::TypeRegistry& registry) {
  registry.add<WeaponEffects>("WeaponEffects", [](auto& t) {
    t.field("muzzleFlash", &WeaponEffects::muzzleFlash, "burst on every shot");
    t.field("impactMark", &WeaponEffects::impactMark, "template placed where a shot lands");
    t.field("maxImpactMarks", &WeaponEffects::maxImpactMarks, "oldest marks go beyond this");
  });
}

}  // namespace kit
