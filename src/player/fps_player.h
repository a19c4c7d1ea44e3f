#pragma once
// The player character's hub: hit points, hunger and thirst, damage, death and restart, the
// health/hunger/thirst displays, the per-frame loop (menu, pause, bullet time, zoom, crosshair,
// hit marker, level end), using and picking up things and commanding friendly characters, and
// the rewarded-video boosts with the level's "box" and "cuts" volumes. The character kit's
// components read its fields and call it through kit::PlayerLink.
//
// Split over five files: fps_player.cpp (fields, start-up, kit link), fps_player_vitals.cpp
// (healing, needs, damage, death, restart, display refresh), fps_player_frame.cpp (per-frame
// and late steps, hit marker, bullet time, level end), fps_player_use.cpp (the use and pick-up
// step, the reticle) and fps_player_rewards.cpp (rewarded videos, trigger volumes).
#include <optional>
#include <string>
#include <vector>

#include "platform/character_kit/camera_control.h"
#include "platform/character_kit/character_motor.h"
#include "platform/character_kit/hud_readout.h"
#include "platform/character_kit/in_game_menu.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/iron_sights.h"
#include "platform/character_kit/mouse_look.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/player_link.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/character_kit/weapon_effects.h"
#include "platform/character_kit/weapon_inventory.h"
#include "platform/character_kit/weapon_pickup.h"
#include "platform/character_kit/weapon_pivot.h"
#include "platform/character_kit/world_recenter.h"
#include "platform/engine/collider.h"
#include "platform/engine/component.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/gui_texture.h"
#include "platform/engine/widgets/image.h"
#include "platform/engine/widgets/text.h"

namespace game {

class FPSPlayer : public engine::Component, public kit::PlayerLink {
 public:
  // A ray hit kept across frames: the collider is a weak reference.
  struct RayHit {
    engine::Vec3 point;
    engine::Vec3 normal;
    float distance = 0;
    engine::Ref<engine::Collider> collider;
    void record(const std::optional<engine::RaycastHit>& h);
  };

  // ---- the character's other components ----
  engine::Ref<kit::IronSights> ironSightsComponent;
  engine::Ref<kit::InputControl> inputComponent;
  engine::Ref<kit::CharacterMotor> movementComponent;
  engine::Ref<kit::WeaponInventory> weaponInventoryComponent;
  engine::Ref<kit::WorldRecenter> worldRecenterComponent;
  engine::Ref<kit::WeaponBehavior> currentWeaponComponent;  // set by the weapon inventory
  engine::Ref<kit::MouseLook> mouseLookComponent;
  engine::Ref<kit::WeaponEffects> weaponEffectsComponent;
  engine::Ref<kit::WeaponPivot> weaponPivotComponent;  // set by the weapon pivot
  engine::Ref<kit::CameraControl> cameraControlComponent;
  engine::Ref<kit::NPCRegistry> npcRegistryComponent;
  engine::Ref<engine::Object> npcManagerObj;
  engine::Ref<kit::NPCAI> npcUnderCrosshair;  // set by the use and pick-up step
  // What a use now would act on (a usable thing or a following character in reach), for the
  // HUD's prompt; set by the use and pick-up step.
  engine::Ref<engine::Object> useTarget;

  // ---- displays, panels and the HUD ----
  std::vector<engine::Ref<engine::Object>> children;
  engine::Ref<engine::Object> weaponCameraObj;
  engine::Ref<engine::Object> weaponObj;
  engine::TemplateRef painFadeObj;
  engine::TemplateRef levelLoadFadeObj;
  engine::TemplateRef healthGuiObj;
  engine::Ref<engine::Object> healthGuiObjInstance;
  engine::TemplateRef ammoGuiObj;
  engine::TemplateRef hungerGuiObj;
  engine::Ref<engine::Object> hungerGuiObjInstance;
  engine::TemplateRef thirstGuiObj;
  engine::Ref<engine::Object> thirstGuiObjInstance;
  engine::TemplateRef helpGuiObj;
  engine::Ref<engine::Object> helpGuiObjInstance;
  engine::TemplateRef CrosshairGuiObj;
  engine::Ref<engine::Object> CrosshairGuiObjInstance;
  engine::Ref<engine::GuiTexture> CrosshairGuiTexture;
  engine::TemplateRef hitmarkerGuiObj;
  engine::Ref<engine::Object> hitmarkerGuiObjInstance;
  engine::Ref<engine::GuiTexture> hitmarkerGuiTexture;
  engine::Ref<engine::Text> healthy;
  engine::Ref<engine::Image> healthbar;
  engine::Ref<engine::Object> onscreen;
  bool adsshow = false;
  engine::Ref<engine::Object> failed;
  engine::Ref<engine::Object> cleared;
  engine::Ref<kit::HudReadout> healthReadout;
  std::vector<engine::Ref<kit::HudReadout>> healthReadouts;
  engine::Ref<engine::Text> healthGuiText;
  engine::Ref<kit::HudReadout> hungerReadout;
  std::vector<engine::Ref<kit::HudReadout>> hungerReadouts;
  engine::Ref<engine::Text> HungerGUIText;
  engine::Ref<kit::HudReadout> thirstReadout;
  std::vector<engine::Ref<kit::HudReadout>> thirstReadouts;
  engine::Ref<engine::Text> ThirstGUIText;

  // ---- crosshair geometry and hit marker ----
  float crosshairWidth = 0;
  engine::Rect crossRect;
  float crosshairSize = 0;
  float oldWidth = 0;
  float hitTime = -10;
  float killTime = -10;  // the last hit that killed: the marker shows red, and longer
  bool hitMarkerState = false;
  engine::Ref<engine::Object> mainCamTransform;  // the main camera's object, for its transform

  // ---- health ----
  bool removeTemplateRoot = true;
  float hitPoints = 100;
  float maximumHitPoints = 200;
  bool showHealth = true;
  bool showAmmo = true;
  bool showHpUnderZero = true;
  bool invulnerable = false;
  bool regenerateHealth = false;
  float maxRegenHealth = 100;
  float healthRegenDelay = 7;
  float healthRegenRate = 25;
  float timeLastDamaged = 0;
  bool damagedFromKnown = false;  // the last blow came from somewhere: damagedFrom
  engine::Vec3 damagedFrom;       // where the last blow came from, for the HUD's indicator

  // ---- hunger ----
  bool usePlayerHunger = false;
  float maxHungerPoints = 100;
  float hungerInterval = 7;
  float hungerPoints = 0;
  float lastHungerTime = 0;
  float lastStarveTime = 0;
  float starveInterval = 3;
  float starveDmgAmt = -5;

  // ---- thirst ----
  bool usePlayerThirst = false;
  float maxThirstPoints = 100;
  float thirstInterval = 7;
  float thirstPoints = 0;
  float lastThirstTime = 0;
  float lastThirstDmgTime = 0;
  float thirstDmgInterval = 3;
  float thirstDmgAmt = -5;

  // ---- effects, bullet time, use and zoom ----
  bool allowBulletTime = true;
  bool showHelpText = true;
  float gotHitTimer = -1;
  engine::Color PainColor{0.221f, 0, 0, 0.44f};
  engine::Texture painTexture;
  engine::Color painFadeColor;
  float painScreenKickAmt = 0.016f;
  float bulletTimeSpeed = 0.35f;
  float sloMoMoveSpeed = 2;
  float pausedTime = 0;
  bool bulletTimeActive = false;
  float backstabBtTime = 0;
  bool backstabBtState = false;
  float initialFixedTime = 0;
  float usePressTime = 0;
  float useReleaseTime = -8;
  bool useState = false;
  bool pressButtonUpState = false;
  engine::Ref<engine::Collider> objToPickup;
  bool zoomBtnState = true;
  float zoomStopTime = 0;
  bool zoomed = false;
  float zoomStart = -2;
  bool zoomStartState = false;
  float zoomEnd = 0;
  bool zoomEndState = false;
  float zoomDelay = 0.4f;
  bool dzAiming = false;
  bool crosshairEnabled = true;
  bool crosshairVisibleState = true;
  bool crosshairTextureState = false;
  bool useSwapReticle = true;
  engine::Texture aimingReticle;
  engine::Texture hitmarkerReticle;
  engine::Texture pickupReticle;
  engine::Texture swapReticle;
  engine::Texture noPickupReticle;
  engine::Texture pickupTex;
  engine::Color pickupReticleColor = engine::Color::white();
  engine::Color reticleColor = engine::Color::white();
  engine::Color hitmarkerColor = engine::Color::white();
  engine::Color killmarkerColor{1, 0.2f, 0.15f, 0.9f};
  int rayMask = 0;  // layer bits
  float reachDistance = 2.1f;
  RayHit hit;
  RayHit hit2;
  engine::Vec3 camCrosshairPos;
  engine::Vec3 crosshairPos;
  bool raycastCrosshair = false;
  bool pickUpBtnState = true;
  bool restarting = false;

  // ---- sounds, blocking, menu and reward buttons ----
  engine::AudioClip painLittle;
  engine::AudioClip painBig;
  engine::AudioClip painDrown;
  engine::AudioClip gasp;
  engine::AudioClip catchBreath;
  engine::AudioClip die;
  engine::AudioClip dieDrown;
  engine::AudioClip jumpfx;
  engine::AudioClip enterBulletTimeFx;
  engine::AudioClip exitBulletTimeFx;
  engine::AudioClip hitMarker;
  engine::Ref<engine::Object> blockParticles;
  float blockParticlesPos = 0;
  std::vector<engine::Ref<engine::AudioSource>> aSources;
  engine::Ref<engine::AudioSource> otherfx;
  engine::Ref<engine::AudioSource> hitmarkfx;
  bool bullettimefxstate = false;
  bool blockState = false;
  float blockAngle = 0;
  bool canBackstab = false;
  float moveCommandedTime = 0;
  bool menuDisplayed = false;
  float menuTime = 0;
  float pauseTime = 0;
  bool paused = false;
  engine::Ref<kit::InGameMenu> inGameMenuComponent;
  bool addshow = false;
  engine::Ref<engine::Object> healthReward;
  engine::Ref<engine::Object> damageReward;

  // ---- engine hooks ----
  void start() override;
  void update() override;
  void lateUpdate() override;
  // Puts the physics step back as it leaves: slow motion is this level's, not the next scene's.
  void onDestroy() override;
  // "box" wins the level, "cuts" loads the closing scene.
  void onTriggerEnter(engine::Collider& other) override;

  // ---- vitals ----
  void HealPlayer(float healAmt, bool isHungryThirsty);
  void HealPlayer(float healAmt) { HealPlayer(healAmt, false); }
  void UpdateHunger(float hungerAmt);
  void UpdateThirst(float thirstAmt);
  void ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack);
  void ApplyDamage(float damage) { ApplyDamage(damage, nullptr, false); }
  void Die();
  // Darkens the screen and stops the player, then reloads the active scene once the fade is
  // done, so the level starts again with full hit points and working input.
  void RestartMap();

  // ---- frame loop ----
  void UpdateHitTime();
  void UpdateHitmarker();
  engine::Routine ActivateBulletTime(float duration);
  engine::Routine DoCheck();
  // The level-end steps: advert routine once, the outcome panel up, the HUD down, the report.
  // Public for the level triggers, which end a won level the same way.
  void EndLevel(engine::Object* outcomePanel);

  // ---- use and pick-up ----
  // Non-zero: the aiming reticle; 0: the pick-up reticle chosen in pickupTex.
  void UpdateReticle(int reticleType);

  // ---- rewarded videos: each grants its boost once the video counts as watched ----
  void GetHealthReward();
  void GetDamageReward();
  void GetMissionReward();
  // Shows the damage-reward button again; timed 3 s after a damage reward.
  void ShowDamageReward();

  // ---- kit::PlayerLink ----
  void takeDamage(float amount, engine::Transform* attacker, bool melee) override {
    ApplyDamage(amount, attacker, melee);
  }
  bool isAlive() const override { return hitPoints >= 1; }
  bool isRestarting() const override { return restarting; }
  bool isZoomed() const override { return zoomed; }
  void cancelZoom() override { zoomed = false; }
  float currentHitPoints() const override { return hitPoints; }
  float maxHitPoints() const override { return maximumHitPoints; }
  void heal(float amount, bool isHungryThirsty) override { HealPlayer(amount, isHungryThirsty); }
  void changeHunger(float amount) override { UpdateHunger(amount); }
  void changeThirst(float amount) override { UpdateThirst(amount); }
  bool isInvulnerable() const override { return invulnerable; }
  void setInvulnerable(bool on) override { invulnerable = on; }
  bool usesHunger() const override { return usePlayerHunger; }
  void setUsesHunger(bool on) override { usePlayerHunger = on; }
  bool usesThirst() const override { return usePlayerThirst; }
  void setUsesThirst(bool on) override { usePlayerThirst = on; }
  void onWeaponSelected(kit::WeaponBehavior* weapon) override { currentWeaponComponent = weapon; }
  void onHitConfirmed() override { UpdateHitTime(); }
  void onKillConfirmed() override;
  bool lastBlowFrom(engine::Vec3& from, float& at) const override {
    if (!damagedFromKnown) return false;
    from = damagedFrom;
    at = timeLastDamaged;
    return true;
  }
  void attachWeaponPivot(kit::WeaponPivot* pivot) override { weaponPivotComponent = pivot; }
  void setAimState(bool deadZoneAiming, bool crosshairFollowsAim) override {
    dzAiming = deadZoneAiming;
    raycastCrosshair = crosshairFollowsAim;
  }
  void requestRestart() override { RestartMap(); }
  void closeMenu() override;
  engine::Routine startBulletTime(float duration) override { return ActivateBulletTime(duration); }
  bool showsAmmo() const override { return showAmmo; }
  engine::TemplateRef ammoDisplayTemplate() const override { return ammoGuiObj; }
  engine::AudioClip jumpSound() const override { return jumpfx; }

  // One of the two needs, as the vitals step and the need changes see it.
  struct Need;

 private:
  // start-up
  void dissolveTemplateRoot();
  void fetchComponents();
  void setUpAudio();
  void switchOffLayerCollisions();
  void createCrosshairs();
  engine::Object* createDisplay(const engine::TemplateRef& t);
  void setUpDisplay(engine::Object* display, float value, engine::Ref<kit::HudReadout>& readout,
                    std::vector<engine::Ref<kit::HudReadout>>& list,
                    engine::Ref<engine::Text>& text);

  // vitals
  static constexpr float kRestartFadeSeconds = 2;
  engine::Routine ReloadAfterFade();
  bool reloadPending_ = false;
  void vitalsStep();
  void needStep(const Need& n);
  void changeNeed(const Need& n, float amount);
  bool tryBlock(float& damage, engine::Transform* attacker, bool isMeleeAttack);
  void showBlockParticles();
  void painFlash(const engine::Color& color);
  engine::Ref<engine::Object> painFlash_;  // the overlay, hidden between hits
  void painSound(float damage);
  void kickCamera(float damage);
  void fadeToBlack();
  void stopMoving();
  void refreshHealthDisplay();

  // frame loop
  void hudStep();
  void deathSteps();
  void menuStep();
  void toggleMenu();
  void pauseStep();
  void bulletTimeStep();
  void zoomInputStep(const kit::WeaponBehavior& w);
  void zoomEndStep();
  void crosshairSizeStep();
  void crosshairVisibilityStep(const kit::WeaponBehavior& w);
  void crosshairTintStep(const kit::WeaponBehavior& w);
  void useEdgeStep(bool useHeld);
  std::optional<engine::Vec2> aimScreenFraction(const kit::WeaponBehavior& w);
  kit::WeaponBehavior* frameWeapon() const;

  // use and pick-up
  void useStep(bool useHeld);
  bool busyForUse(const kit::WeaponBehavior& w) const;
  engine::Vec3 viewDirection(const kit::WeaponBehavior& w, const engine::Object& cam) const;
  std::optional<engine::RaycastHit> castUseRay(const kit::WeaponBehavior& w,
                                               const engine::Object& cam);
  std::optional<engine::RaycastHit> usableNearCrosshair(const engine::Vec3& from,
                                                        const engine::Vec3& dir, float reach);
  void backstabTest(const kit::WeaponBehavior& w, engine::Object& target);
  void aimAtUsable(engine::Collider& target);
  void aimAtOther(engine::Object& target, bool useHeld);
  void nothingInReach(const kit::WeaponBehavior& w, const engine::Object& cam, bool useHeld);
  // By reference: asked every frame the player aims at something usable, and a copy allocates.
  const engine::Texture& reticleFor(const engine::Object& target) const;
  const engine::Texture& weaponPickupReticle(const kit::WeaponPickup& pickup) const;
  void cancelSprint();

  // rewarded videos
  void openRewardVideo(void (FPSPlayer::*grant)());
  void grantHealth();
  void grantDamage();
  void grantMission();

  void play(engine::AudioSource* source, const engine::AudioClip& clip);
  void fade(engine::Color color, float length, bool fadeIn);
  bool thirdPerson() const;
};

// The scene's first active player, kept in `cache` while it stays active: the search visits every
// object, and the HUD asks every frame.
FPSPlayer* activePlayer(engine::Engine& e, engine::Ref<FPSPlayer>& cache);

}  // namespace game
