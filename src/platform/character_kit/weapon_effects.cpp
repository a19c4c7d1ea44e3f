/*
 * Each shot emits one muzzle particle, and one that lands also leaves a copy of the mark template
 * at the hit point, queued oldest first.
 */
#include "platform/character_kit/weapon_effects.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void WeaponEffects::shotFired(const engine::RaycastHit* hit) {
  if (muzzleFlash) muzzleFlash->emit(1);
  if (!hit || !impactMark || maxImpactMarks <= 0) return;
  // References whose mark is already gone are dropped first, so they don't use up the limit.
  std::erase_if(marks_, [](const engine::Ref<engine::Object>& m) { return !m; });
  // Makes room before adding: with a limit of 16 and 16 live marks, one goes and the new one
  // restores 16.
  while (static_cast<int>(marks_.size()) >= maxImpactMarks) {
    engine().destroy(marks_.front().get());
    marks_.pop_front();
  }
  if (engine::Object* mark = engine().instantiate(*impactMark, hit->point, {}))
    marks_.emplace_back(mark);
}

void registerWeaponEffects(engine::TypeRegistry& registry) {
  registry.add<WeaponEffects>("WeaponEffects", [](auto& t) {
    t.field("muzzleFlash", &WeaponEffects::muzzleFlash, "burst on every shot");
    t.field("impactMark", &WeaponEffects::impactMark, "template placed where a shot lands");
    t.field("maxImpactMarks", &WeaponEffects::maxImpactMarks, "oldest marks go beyond this");
  });
}

}  // namespace kit
