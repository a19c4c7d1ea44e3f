#pragma once
// One weapon of the character: firing a ray that damages what it hits, melee swings, clips and
// reloading, blocking values, and the crosshair wishes the player component reads. A weapon
// acts only while its object is active, that is while it is the weapon in hand.
#include <optional>

#include "platform/character_kit/player_link.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_local.h"
#include "platform/engine/physics_bridge.h"

namespace kit {

class NPCRegistry;

class WeaponBehavior : public engine::Component {
 public:
  // The weapon component that woke up last in the scene (rewards scale its damage).
  static engine::EngineLocal<engine::Ref<WeaponBehavior>> Instance;

  bool haveWeapon = true;        // the player owns it
  bool addsToTotalWeaps = true;  // counts toward the inventory's limit
  bool dropWillDupe = false;     // dropping it would leave a copy behind
  bool unarmed = false;          // bare hands: no crosshair tricks, no ray
  int damage = 25;
  float range = 100;
  int hitMask = -1;        // layers the shot ray hits
  float fireRate = 0.15f;  // seconds between shots (or swings)
  bool shooting = false;
  float shootStartTime = -10;  // game time of the last shot
  int bulletsPerClip = 12;
  int bulletsToReload = 12;  // bullets one reload step loads (fewer: loads shell by shell)
  int bulletsLeft = 12;
  int ammo = 48;            // spare bullets
  float reloadTime = 1.5f;  // seconds per reload step
  float lastReloadStartTime = -10;
  float lastReloadTime = 0;
  bool lastReload = false;  // the last (or only) reload step is under way
  bool canZoom = true;
  bool zoomIsBlock = false;  // zooming raises a block instead of aiming
  float blockDefense = 0;    // share of a blocked hit's damage absorbed
  bool onlyBlockMelee = false;
  float blockCoverage = 0.5f;  // blocks attacks whose direction dot forward is above this
  bool hitCancelsBlock = false;
  engine::AudioClip blockSound;
  bool showZoomedCrosshair = false;
  bool showAimingCrosshair = true;
  float meleeSwingDelay = 0;  // above 0: a melee weapon, the hit lands this long after the swing
  bool meleeActive = false;
  engine::AudioClip fireSound;
  engine::AudioClip reloadSound{"weapons/pistol_reload"};  // each reload step
  engine::AudioClip emptySound{"weapons/pistol_empty"};    // fire with nothing left to load
  // A hit, by what it strikes (kit::surfaceOf): stone and anything unknown, people, metal,
  // wood, and sand or grass.
  engine::AudioClip impactSound{"impacts/stone"};
  engine::AudioClip fleshSound{"impacts/flesh"};
  engine::AudioClip metalSound{"impacts/metal"};
  engine::AudioClip woodSound{"impacts/wood"};
  engine::AudioClip sandSound{"impacts/sand"};
  engine::Vec3 lookDirection{0, 0, 1};
  engine::Vec3 aimOrigin;

  void awake() override;
  void start() override;
  void update() override;
  void onDisable() override;

  bool reloadDone() const;
  // Doubles `damage`, held at the int range's ends: repeated rewards must not wrap it around.
  void DoubleDamage();
  bool isReloading() const { return reloading_; }
  // Fires now if the weapon is ready; returns whether a shot or swing began.
  bool tryAttack();
  bool tryReload();

 private:
  void refreshAim();
  void shoot();
  engine::Routine swing();
  engine::Routine reloadRoutine();
  std::optional<engine::RaycastHit> castShot(float length);
  void strike(const engine::RaycastHit& hit, bool melee);
  void setReloading(bool on);

  PlayerHandle player_;
  engine::Ref<NPCRegistry> registry_;  // hears the shots
  bool reloading_ = false;
  float emptyClickTime_ = -10;
};

}  // namespace kit
