/*
 * Turns the player's input into shots, melee swings and reloads, and delivers what they hit. Each
 * update() refreshes the aim, then tries a reload before an attack. A shot casts its ray at once,
 * while a swing casts it after a delay; both pass their hit to strike(), which picks the sound,
 * deals the damage and reports hits and kills to the player link. Swings and reloads are routines
 * that span frames, with meleeActive and reloading_ barring a new attack until they finish.
 */
#include "platform/character_kit/weapon_behavior.h"

#include <algorithm>

#include "platform/character_kit/input_control.h"
#include "platform/character_kit/iron_sights.h"
#include "platform/character_kit/kit_math.h"
#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/location_damage.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/surface.h"
#include "platform/character_kit/weapon_effects.h"
#include "platform/character_kit/weapon_pivot.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/camera.h"

namespace kit {

engine::EngineLocal<engine::Ref<WeaponBehavior>> WeaponBehavior::Instance;

// The slot holds whichever weapon woke last; an earlier one is replaced.
void WeaponBehavior::awake() {
  Instance(engine()) = this;
}

void WeaponBehavior::start() {
  player_.find(engine());
  registry_ = engine().findComponent<NPCRegistry>();
}

// A swing cut off during its wait never reaches the line that clears meleeActive, and tryAttack()
// would then refuse every attack once the weapon is enabled again.
void WeaponBehavior::onDisable() {
  shooting = false;
  meleeActive = false;
  if (reloading_) setReloading(false);  // routines end with the object; so does the reload
}

// A weapon that fills its clip in one step gives true at any time. Otherwise the latest step must
// have run out: one begun at 10 s and lasting 0.5 s gives false up to and including 10.5 s.
bool WeaponBehavior::reloadDone() const {
  return bulletsPerClip == bulletsToReload || lastReloadStartTime + lastReloadTime < engine().now();
}

void WeaponBehavior::DoubleDamage() {
  damage = saturatingAdd(damage, damage);
}

// The pivot's aim wins over the camera's. With neither present, lookDirection keeps its last
// value.
void WeaponBehavior::refreshAim() {
  auto* pivot = object().getComponentInParent<WeaponPivot>();
  engine::Camera* cam = engine::Camera::main(engine());
  if (pivot)
    lookDirection = pivot->aimForward();
  else if (cam)
    lookDirection = cam->transform().forward();
  aimOrigin = transform().position();
}

void WeaponBehavior::update() {
  refreshAim();
  PlayerLink* p = player_.get();
  auto* input = player_.object() ? player_.object()->getComponent<InputControl>() : nullptr;
  if (!p || !input || !p->isAlive() || p->isRestarting() || reloading_ || unarmed) {
    shooting = false;
    return;
  }
  if (input->pressed(Button::Reload) && tryReload()) return;
  // The flag drops when the trigger is released or the attack is refused, so it stays up between
  // the shots of held fire.
  if (!input->held(Button::Fire) || !tryAttack()) shooting = false;
}

bool WeaponBehavior::tryAttack() {
  PlayerLink* p = player_.get();
  if (reloading_ || meleeActive || (p && p->isZoomed() && zoomIsBlock)) return false;
  // Between shots the answer is the current flag, so waiting does not count as a refusal. With a
  // fireRate of 0.1 and a shot at 5.0 s, frames before 5.1 s leave shooting as it was.
  if (engine().now() < shootStartTime + fireRate) return shooting;
  if (meleeSwingDelay > 0) {
    startRoutine(swing());
    return true;
  }
  // An empty clip starts a reload instead of a shot, and the click sounds only if no reload can
  // start. It has its own timer because no shot was fired to move shootStartTime.
  if (bulletsLeft <= 0) {
    // The click repeats at the fire rate while the trigger is held, at most four a second.
    if (!tryReload() && engine().now() >= emptyClickTime_ + std::max(fireRate, 0.25f)) {
      emptyClickTime_ = engine().now();
      playSound(*this, emptySound);
    }
    return false;
  }
  shoot();
  return true;
}

bool WeaponBehavior::tryReload() {
  if (reloading_ || meleeSwingDelay > 0 || ammo <= 0 || bulletsLeft >= bulletsPerClip) return false;
  startRoutine(reloadRoutine());
  return true;
}

// The ray starts at the camera, not at the weapon, so it follows the player's view; aimOrigin
// serves only when there is no main camera.
std::optional<engine::RaycastHit> WeaponBehavior::castShot(float length) {
  engine::Camera* cam = engine::Camera::main(engine());
  engine::Vec3 from = cam ? cam->transform().position() : aimOrigin;
  return engine().physicsBridge().raycast(from, lookDirection.normalized(), length,
                                          static_cast<std::uint32_t>(hitMask));
}

// The caller must have made sure a bullet is left, as the count is lowered here without a check.
void WeaponBehavior::shoot() {
  shootStartTime = engine().now();
  shooting = true;
  --bulletsLeft;
  if (auto* src = getComponent<engine::AudioSource>(); src && fireSound)
    src->playOneShot(fireSound);
  auto hit = castShot(range);
  // Characters within hearing notice the shot; a knife makes no such noise.
  if (NPCRegistry* registry = registry_.get())
    registry->reportShot(transform().position(), player_.object());
  if (auto* fx = object().getComponentInParent<WeaponEffects>())
    fx->shotFired(hit ? &*hit : nullptr);
  if (hit) strike(*hit, false);
}

// The fire rate counts from the start of the swing, but the ray uses the aim at the moment the
// delay ends. With a delay of 0.3 s and a fireRate of 0.5, the blow lands at 0.3 s and the next
// swing can begin at 0.5 s.
engine::Routine WeaponBehavior::swing() {
  meleeActive = true;
  shootStartTime = engine().now();
  playSound(*this, fireSound);
  co_await engine::waitSeconds(meleeSwingDelay);
  if (auto hit = castShot(range)) strike(*hit, true);
  meleeActive = false;
}

void WeaponBehavior::strike(const engine::RaycastHit& hit, bool melee) {
  Damageable* target = findDamageable(hit.object());
  PlayerLink* p = player_.get();
  if (target != p) {
    const engine::AudioClip* clip = &impactSound;
    switch (surfaceOf(hit.object())) {
      case SurfaceKind::Flesh:
        clip = &fleshSound;
        break;
      case SurfaceKind::Metal:
        clip = &metalSound;
        break;
      case SurfaceKind::Wood:
        clip = &woodSound;
        break;
      case SurfaceKind::Sand:
      case SurfaceKind::Grass:
        clip = &sandSound;
        break;
      // Stone keeps the default impactSound, as does a surface without a case here.
      case SurfaceKind::Stone:
        break;
    }
    playSoundAt(engine(), *clip, hit.point, 1, object().name());
  }
  if (!target || target == p) return;  // walls and the floor are no hits
  engine::Object* attacker = player_.object();
  // The character behind the thing struck (a hit zone's owner), to tell a kill from a hit.
  NPCAI* npc = dynamic_cast<NPCAI*>(target);
  if (auto* zone = dynamic_cast<LocationDamage*>(target); zone && !npc) npc = zone->npc();
  // Noted before the damage is dealt, so striking a character who is already dead confirms a hit
  // but not another kill.
  const engine::Ref<NPCAI> struck = npc && !npc->dead() ? npc : nullptr;
  target->takeDamage(static_cast<float>(damage), attacker ? &attacker->transform() : nullptr,
                     melee);
  if (p) p->onHitConfirmed();
  if (NPCAI* n = struck.get(); p && n && n->dead()) p->onKillConfirmed();
}

// Keeps the iron sights' flag in step with reloading_, so change the state through here rather
// than by setting the field.
void WeaponBehavior::setReloading(bool on) {
  reloading_ = on;
  if (!on) lastReload = false;
  if (engine::Object* o = player_.object())
    if (auto* sights = o->getComponent<IronSights>()) sights->reloading = on;
}

// Loads in steps until the clip is full or the spare bullets run out. With a clip of 8, 3 loaded,
// 4 spare and steps of 3, the first step gives 6 loaded and 1 spare; the second is marked as the
// last and ends at 7 and 0.
engine::Routine WeaponBehavior::reloadRoutine() {
  setReloading(true);
  while (bulletsLeft < bulletsPerClip && ammo > 0) {
    // At least one bullet a step, or a setting of 0 would load nothing and the loop would never
    // end.
    int step = std::max(1, bulletsToReload);
    int missing = bulletsPerClip - bulletsLeft;
    lastReload = missing <= step || ammo <= step;
    lastReloadStartTime = engine().now();
    lastReloadTime = reloadTime;
    playSound(*this, reloadSound);
    co_await engine::waitSeconds(reloadTime);
    // Bullets move only after the wait, so a step cut short costs no ammo. The spare count is read
    // again here in case it changed meanwhile.
    int loaded = std::min({step, missing, ammo});
    bulletsLeft += loaded;
    ammo -= loaded;
  }
  setReloading(false);
}

// The reloading_ flag is not registered, so through these fields a reload shows only in lastReload
// and the two step times.
void registerWeaponBehavior(engine::TypeRegistry& registry) {
  registry.add<WeaponBehavior>("WeaponBehavior", [](auto& t) {
    t.field("haveWeapon", &WeaponBehavior::haveWeapon, "the player owns this weapon");
    t.field("addsToTotalWeaps", &WeaponBehavior::addsToTotalWeaps,
            "counts toward the weapon limit");
    t.field("dropWillDupe", &WeaponBehavior::dropWillDupe);
    t.field("unarmed", &WeaponBehavior::unarmed, "bare hands");
    t.field("damage", &WeaponBehavior::damage, "hit points per hit");
    t.field("range", &WeaponBehavior::range, "metres");
    t.field("hitMask", &WeaponBehavior::hitMask, "layer mask of the shot ray");
    t.field("fireRate", &WeaponBehavior::fireRate, "seconds between shots");
    t.field("shooting", &WeaponBehavior::shooting);
    t.field("shootStartTime", &WeaponBehavior::shootStartTime);
    t.field("bulletsPerClip", &WeaponBehavior::bulletsPerClip);
    t.field("bulletsToReload", &WeaponBehavior::bulletsToReload, "bullets per reload step");
    t.field("bulletsLeft", &WeaponBehavior::bulletsLeft);
    t.field("ammo", &WeaponBehavior::ammo, "spare bullets");
    t.field("reloadTime", &WeaponBehavior::reloadTime, "seconds per reload step");
    t.field("lastReloadStartTime", &WeaponBehavior::lastReloadStartTime);
    t.field("lastReloadTime", &WeaponBehavior::lastReloadTime);
    t.field("lastReload", &WeaponBehavior::lastReload);
    t.field("canZoom", &WeaponBehavior::canZoom);
    t.field("zoomIsBlock", &WeaponBehavior::zoomIsBlock, "zoom raises a block");
    t.field("blockDefense", &WeaponBehavior::blockDefense, "share of blocked damage absorbed");
    t.field("onlyBlockMelee", &WeaponBehavior::onlyBlockMelee);
    t.field("blockCoverage", &WeaponBehavior::blockCoverage, "dot-product threshold of a block");
    t.field("hitCancelsBlock", &WeaponBehavior::hitCancelsBlock);
    t.field("blockSound", &WeaponBehavior::blockSound);
    t.field("showZoomedCrosshair", &WeaponBehavior::showZoomedCrosshair);
    t.field("showAimingCrosshair", &WeaponBehavior::showAimingCrosshair);
    t.field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay, "above 0: melee weapon");
    t.field("meleeActive", &WeaponBehavior::meleeActive);
    t.field("fireSound", &WeaponBehavior::fireSound);
    t.field("reloadSound", &WeaponBehavior::reloadSound, "each reload step");
    t.field("emptySound", &WeaponBehavior::emptySound, "fire with nothing left to load");
    t.field("impactSound", &WeaponBehavior::impactSound, "a hit on stone or anything unknown");
    t.field("fleshSound", &WeaponBehavior::fleshSound, "a hit on a person");
    t.field("metalSound", &WeaponBehavior::metalSound, "a hit on metal (a barrel, a car)");
    t.field("woodSound", &WeaponBehavior::woodSound, "a hit on wood (a crate)");
    t.field("sandSound", &WeaponBehavior::sandSound, "a hit on sand, dirt or grass");
    t.field("lookDirection", &WeaponBehavior::lookDirection);
    t.field("aimOrigin", &WeaponBehavior::aimOrigin);
    t.op("DoubleDamage", &WeaponBehavior::DoubleDamage);
  });
}

}  // namespace kit
