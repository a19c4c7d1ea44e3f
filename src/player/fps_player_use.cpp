// FPSPlayer: the use and pick-up step (the use ray, the backstab test, using "Usable" targets,
// commanding friendly characters and sending the followers to a point) and the reticle switch.
#include <algorithm>

#include "platform/character_kit/ammo_pickup.h"
#include "platform/character_kit/health_pickup.h"
#include "platform/character_kit/location_damage.h"
#include "platform/engine/engine.h"
#include "player/fps_player.h"
#include "player/player_rules.h"

namespace game {

namespace {

constexpr float kTapLength = 0.4f;         // a press and release within this is a tap
constexpr float kAfterSprint = 0.4f;       // no use this soon after a sprint ends
constexpr float kMoveOrderSpacing = 0.5f;  // seconds between two move orders
constexpr float kCommandRange = 500;
constexpr float kThirdPersonRayStart = 0.5f;  // beyond the camera's distance to the player
constexpr int kNpcLayer = 13;
constexpr int kGroundLayers[] = {0, 10};
constexpr const char* kUsableTag = "Usable";
// How far off the crosshair a usable still counts, as the tangent of the angle (about 15°): a
// small item need not lie squarely under it. 0.4 m off at 1.5 m.
constexpr float kUseTolerance = 0.27f;
// A usable's centre may lie this far past the reach while its near face is within it.
constexpr float kCentreSlack = 0.5f;

// The character the object stands for: its NPC AI, or the one its hit zone belongs to. Only
// objects on the characters' layer count.
kit::NPCAI* npcOn(const engine::Object& o) {
  if (o.layer() != kNpcLayer) return nullptr;
  if (auto* ai = o.getComponent<kit::NPCAI>()) return ai;
  if (auto* zone = o.getComponent<kit::LocationDamage>()) return zone->npc();
  return nullptr;
}

bool onGround(const engine::Object& o) {
  return std::ranges::find(kGroundLayers, o.layer()) != std::end(kGroundLayers);
}

}  // namespace

// Step 16 of the frame: runs between the use edges and the renewal of pickUpBtnState.
void FPSPlayer::useStep(bool useHeld) {
  useTarget = nullptr;
  kit::WeaponBehavior* w = frameWeapon();
  engine::Object* cam = mainCamTransform.get();
  if (!w || !cam) return;
  if (busyForUse(*w)) {
    canBackstab = false;
    if (crosshairTextureState) UpdateReticle(1);
    return;
  }
  hit.record(castUseRay(*w, *cam));
  engine::Collider* target = hit.collider.get();
  if (!target) {
    nothingInReach(*w, *cam, useHeld);
    return;
  }
  backstabTest(*w, target->object());
  if (target->object().compareTag(kUsableTag))
    aimAtUsable(*target);
  else
    aimAtOther(target->object(), useHeld);
}

// Reloading, switching, carrying something, running and the moment after a sprint. The motor's
// canRun is true while the player could run this moment (the sprint input held); with any
// forward or backward input the player is running, or about to.
bool FPSPlayer::busyForUse(const kit::WeaponBehavior& w) const {
  const kit::IronSights* sights = ironSightsComponent.get();
  const kit::WeaponInventory* inventory = weaponInventoryComponent.get();
  const kit::CharacterMotor* m = movementComponent.get();
  return (sights && sights->reloading) || w.lastReload || (inventory && inventory->switching) ||
         (m && (m->holdingObject || (m->canRun && m->inputY != 0) ||
                engine().now() <= m->sprintStopTime + kAfterSprint));
}

engine::Vec3 FPSPlayer::viewDirection(const kit::WeaponBehavior& w,
                                      const engine::Object& cam) const {
  return thirdPerson() ? cam.transform().forward() : w.lookDirection;
}

// In third person the ray starts past the player, so it reaches as far from the player as in
// first person.
std::optional<engine::RaycastHit> FPSPlayer::castUseRay(const kit::WeaponBehavior& w,
                                                        const engine::Object& cam) {
  const kit::CharacterMotor* m = movementComponent.get();
  const float reach = reachDistance + (m ? m->playerHeightMod : 0);
  engine::Vec3 from = cam.transform().position();
  if (const kit::CameraControl* cc = cameraControlComponent.get(); thirdPerson())
    from +=
        cam.transform().forward() * (cc->zoomDistance + cc->currentDistance + kThirdPersonRayStart);
  const engine::Vec3 dir = viewDirection(w, cam).normalized();
  auto h = engine().physicsBridge().raycast(from, dir, reach, static_cast<std::uint32_t>(rayMask));
  // A usable or a character straight ahead is what the player means; otherwise a usable near
  // the crosshair.
  const bool meant = h && h->collider &&
                     (h->collider->object().compareTag(kUsableTag) || npcOn(h->collider->object()));
  if (meant) return h;
  if (auto near = usableNearCrosshair(from, dir, reach)) return near;
  return h;
}

// The usable closest to the line of sight within the tolerance, if the ray toward it meets a
// usable within reach first (nothing between, no item through a wall).
std::optional<engine::RaycastHit> FPSPlayer::usableNearCrosshair(const engine::Vec3& from,
                                                                 const engine::Vec3& dir,
                                                                 float reach) {
  const engine::Object* best = nullptr;
  float bestShare = kUseTolerance;
  engine().forEachWithTag(kUsableTag, [&](engine::Object& o) {
    if (!o.getComponent<engine::Collider>()) return;
    const engine::Vec3 v = o.transform().position() - from;
    const float along = v.dot(dir);
    if (along <= 0 || v.length() > reach + kCentreSlack) return;
    const float share = (v - dir * along).length() / along;
    if (share <= bestShare) {
      best = &o;
      bestShare = share;
    }
  });
  if (!best) return std::nullopt;
  const engine::Vec3 toward = (best->transform().position() - from).normalized();
  auto h =
      engine().physicsBridge().raycast(from, toward, reach, static_cast<std::uint32_t>(rayMask));
  if (h && h->collider && h->collider->object().compareTag(kUsableTag)) return h;
  return std::nullopt;
}

// A melee weapon can stab a living character that has the player behind it.
void FPSPlayer::backstabTest(const kit::WeaponBehavior& w, engine::Object& target) {
  kit::NPCAI* npc = w.meleeSwingDelay > 0 ? npcOn(target) : nullptr;
  if (npc) npcUnderCrosshair = npc;
  canBackstab = npc && npc->checkPlayerBehind() && npc->hitPoints > 0;
}

// A tap uses the target in the first frame after the release, or a second press within the
// tap length after a release in its own frame; either way only if the press began on it.
void FPSPlayer::aimAtUsable(engine::Collider& target) {
  const float now = engine().now();
  const bool tapped = usePressTime - useReleaseTime < kTapLength && now < usePressTime + kTapLength;
  if (pickUpBtnState && tapped && objToPickup.get() == &target) {
    engine::Object& o = target.object();
    o.sendMessageUpwards("PickUpItem", &object());
    o.sendMessageUpwards("ActivateObject");
    pickUpBtnState = false;
    cancelSprint();
    usePressTime = -8;
    objToPickup = nullptr;
  }
  if (pickUpBtnState) pickupTex = reticleFor(target.object());
  useTarget = &target.object();
  UpdateReticle(0);
}

// A friendly character that follows on use shows the pick-up reticle, and a press commands it
// once; other characters and objects show the aiming reticle.
void FPSPlayer::aimAtOther(engine::Object& target, bool useHeld) {
  objToPickup = nullptr;
  kit::NPCAI* npc = npcOn(target);
  if (!npc) {
    if (crosshairTextureState) UpdateReticle(1);
    return;
  }
  npcUnderCrosshair = npc;
  if (npc->factionNum != kit::NPCAI::kPlayerFaction || !npc->followOnUse || !npc->enabled()) {
    UpdateReticle(1);
    return;
  }
  pickupTex = pickupReticle;
  useTarget = &npc->object();
  UpdateReticle(0);
  if (pickUpBtnState && useHeld) {
    npc->CommandNPC();
    pickUpBtnState = false;
    cancelSprint();
  }
}

// A press while aiming at the ground far off sends the followers there, at most every
// kMoveOrderSpacing seconds.
void FPSPlayer::nothingInReach(const kit::WeaponBehavior& w, const engine::Object& cam,
                               bool useHeld) {
  canBackstab = false;
  if (crosshairTextureState) UpdateReticle(1);
  const float now = engine().now();
  if (now <= moveCommandedTime + kMoveOrderSpacing) return;
  hit2.record(engine().physicsBridge().raycast(cam.transform().position(),
                                               viewDirection(w, cam).normalized(), kCommandRange,
                                               static_cast<std::uint32_t>(rayMask)));
  const engine::Collider* ground = hit2.collider.get();
  if (!ground || !onGround(ground->object()) || !pickUpBtnState || !useHeld) return;
  if (kit::NPCRegistry* registry = npcRegistryComponent.get())
    registry->MoveFollowingNPCs(hit2.point);
  moveCommandedTime = now;
  pickUpBtnState = false;
}

void FPSPlayer::cancelSprint() {
  if (kit::CharacterMotor* m = movementComponent.get()) m->cancelSprint = true;
}

// The reticle that tells what a tap on a "Usable" target would do.
const engine::Texture& FPSPlayer::reticleFor(const engine::Object& target) const {
  auto own = [this](const engine::Texture& t) -> const engine::Texture& {
    return t ? t : pickupReticle;
  };
  if (const auto* weapon = target.getComponent<kit::WeaponPickup>())
    return weaponPickupReticle(*weapon);
  if (const auto* health = target.getComponent<kit::HealthPickup>())
    return own(health->pickupReticle);
  if (const auto* ammo = target.getComponent<kit::AmmoPickup>()) return own(ammo->pickupReticle);
  return pickupReticle;
}

const engine::Texture& FPSPlayer::weaponPickupReticle(const kit::WeaponPickup& pickup) const {
  const kit::WeaponInventory* inventory = weaponInventoryComponent.get();
  const kit::WeaponBehavior* weapon =
      inventory ? inventory->weaponAt(pickup.weaponNumber) : nullptr;
  const player_rules::WeaponPickupLook look{
      weapon && (weapon->haveWeapon || weapon->dropWillDupe), pickup.removeOnUse,
      inventory && inventory->totalWeapons == inventory->maxWeapons,
      weapon && weapon->addsToTotalWeaps, useSwapReticle};
  switch (player_rules::weaponPickupReticle(look)) {
    case player_rules::WeaponPickupReticle::NoPickup:
      return noPickupReticle;
    case player_rules::WeaponPickupReticle::Swap:
      return swapReticle;
    case player_rules::WeaponPickupReticle::Own:
      break;
  }
  return pickup.pickupReticle ? pickup.pickupReticle : pickupReticle;
}

void FPSPlayer::UpdateReticle(int reticleType) {
  const bool aiming = reticleType != 0;
  if (engine::GuiTexture* g = CrosshairGuiTexture.get()) {
    g->texture = aiming ? aimingReticle : pickupTex;
    g->color = aiming ? reticleColor : pickupReticleColor;
  }
  crosshairTextureState = !aiming;
}

}  // namespace game
