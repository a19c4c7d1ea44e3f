/*
 * Answers a shot with a muzzle burst and, where the ray struck something that stays put, a mark
 * taken from a ring of objects made beforehand. At start one ring is filled for each kind that has
 * its own template. A shot then turns the surface into a kind, falls back to stone's ring if that
 * kind has none, and moves the ring's next mark to the hit point. The rings and the running twist
 * count carry over from shot to shot.
 */
#include "platform/character_kit/weapon_effects.h"

#include "platform/character_kit/damageable.h"
#include "platform/character_kit/surface.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

constexpr float kMarkLift = 0.01f;        // off the surface, so the mark is not hidden inside it
constexpr float kGoldenAngle = 137.508f;  // degrees: successive twists never line up

}  // namespace

// A character walks off and falls, a gate rises, a barrel blows up.
bool holdsMarks(const engine::RaycastHit& hit) {
  engine::Object* o = hit.object();
  return o && hit.collider && !hit.collider->follows() && !findDamageable(o);
}

// The twist turns the mark about its own up axis before the tilt carries that axis onto the
// normal. In the other order the twist would swing a wall mark off its wall.
engine::Quat markRotation(const engine::Vec3& normal, float twist) {
  return engine::Quat::fromTo({0, 1, 0}, normal) * engine::Quat::angleAxis(twist, {0, 1, 0});
}

// A kind without a mark of its own shares stone's marks.
WeaponEffects::Kind WeaponEffects::poolOf(Kind k) const {
  // The entries stand in the order of Kind, which indexes them, so a new kind needs its place here
  // and in markOf. Stone is returned even when its own template is empty, which is why callers
  // still test markOf.
  const engine::TemplateRef* own[] = {&impactMark, &metalMark, &woodMark, &sandMark};
  return *own[k] ? k : kStone;
}

const engine::TemplateRef& WeaponEffects::markOf(Kind k) const {
  const engine::TemplateRef* own[] = {&impactMark, &metalMark, &woodMark, &sandMark};
  return *own[poolOf(k)];
}

engine::Object* WeaponEffects::makeMark(Kind k) {
  const engine::TemplateRef& t = markOf(k);
  engine::Object* mark = t ? engine().instantiate(*t) : nullptr;
  // Stays hidden until a shot places it.
  if (mark) mark->setActive(false);
  return mark;
}

void WeaponEffects::start() {
  if (maxImpactMarks <= 0) return;
  for (int k = 0; k < kKinds; ++k) {
    const Kind kind = static_cast<Kind>(k);
    // Kinds that borrow stone's marks get no ring. With a limit of 16 and only impactMark and
    // woodMark set, 32 marks are made.
    if (poolOf(kind) != kind || !markOf(kind)) continue;
    Pool& pool = pools_[static_cast<std::size_t>(k)];
    pool.marks.reserve(static_cast<std::size_t>(maxImpactMarks));
    while (static_cast<int>(pool.marks.size()) < maxImpactMarks)
      if (engine::Object* m = makeMark(kind))
        pool.marks.emplace_back(m);
      else
        break;
  }
}

void WeaponEffects::shotFired(const engine::RaycastHit* hit) {
  if (muzzleFlash) muzzleFlash->emit(1);
  if (!hit || maxImpactMarks <= 0 || !holdsMarks(*hit)) return;
  Kind kind = kStone;
  switch (surfaceOf(hit->object())) {
    case SurfaceKind::Metal:
      kind = kMetal;
      break;
    case SurfaceKind::Wood:
      kind = kWood;
      break;
    case SurfaceKind::Sand:
    case SurfaceKind::Grass:
      kind = kSand;
      break;
    case SurfaceKind::Stone:
    case SurfaceKind::Flesh:  // people hold no marks anyway: they move
      break;
  }
  // From here the kind names a ring, so metal without a template takes its turn among stone's
  // marks.
  kind = poolOf(kind);
  if (!markOf(kind)) return;
  Pool& pool = pools_[kind];
  if (static_cast<int>(pool.marks.size()) <
      maxImpactMarks) {  // a shot before start, or a new limit
    if (engine::Object* m = makeMark(kind)) pool.marks.emplace_back(m);
  }
  if (pool.marks.empty()) return;
  // Wrapping comes after the ring may have grown, so a mark just added is the one used. With 16
  // marks, next stands at 16 after the last slot and wraps to 0, the oldest.
  pool.next %= pool.marks.size();
  engine::Ref<engine::Object>& slot = pool.marks[pool.next++];
  if (!slot) slot = makeMark(kind);  // destroyed by someone else
  engine::Object* mark = slot.get();
  if (!mark) return;
  mark->setActive(false);  // the oldest goes, and comes back here, started over
  mark->transform().setPosition(hit->point + hit->normal * kMarkLift);
  // The remainder keeps the angle small enough for a float to hold precisely; the twists run 0,
  // 137.508, 275.016 and so on.
  mark->transform().setRotation(
      markRotation(hit->normal, kGoldenAngle * static_cast<float>(placed_++ % 360)));
  mark->setActive(true);
}

int WeaponEffects::impactMarkCount() const {
  int n = 0;
  // A mark destroyed elsewhere leaves an empty reference, and one not yet placed is inactive;
  // neither counts.
  for (const Pool& pool : pools_)
    for (const auto& m : pool.marks)
      if (m && m->activeSelf()) ++n;
  return n;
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
