#pragma once
// What the kit needs from the player component that drives it. The player component lives in
// game code, which the platform may not include, so the kit talks to it through this interface;
// kit components find it with PlayerHandle.
#include <algorithm>

#include "platform/character_kit/damageable.h"
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"

namespace kit {

class WeaponBehavior;
class WeaponPivot;

class PlayerLink : public Damageable {
 public:
  // Hit points 1 or more.
  virtual bool isAlive() const = 0;
  // Set once the level restart has begun: movement and input stop acting.
  virtual bool isRestarting() const = 0;
  // Aiming down the sights, or blocking with a weapon that blocks when zoomed.
  virtual bool isZoomed() const = 0;
  // Sprinting ends the zoom.
  virtual void cancelZoom() = 0;
  // What the health, food and drink pickups read and give: hit points, their ceiling, healing
  // (a need's damage passes `isHungryThirsty`), and changes of the needs (food and drink lower
  // them with a negative amount).
  virtual float currentHitPoints() const = 0;
  virtual float maxHitPoints() const = 0;
  virtual void heal(float amount, bool isHungryThirsty) = 0;
  virtual void changeHunger(float amount) = 0;
  virtual void changeThirst(float amount) = 0;
  virtual bool isInvulnerable() const = 0;
  virtual void setInvulnerable(bool on) = 0;
  virtual bool usesHunger() const = 0;
  virtual void setUsesHunger(bool on) = 0;
  virtual bool usesThirst() const = 0;
  virtual void setUsesThirst(bool on) = 0;
  // The weapon inventory names the weapon in hand each time it selects one.
  virtual void onWeaponSelected(WeaponBehavior* weapon) = 0;
  // A weapon or projectile hit something that counts as a hit.
  virtual void onHitConfirmed() = 0;
  // That hit was the one that killed a character (after onHitConfirmed).
  virtual void onKillConfirmed() {}
  // Where the last blow with a known source came from and when (game time), as the HUD's
  // damage direction shows it; false when none has.
  virtual bool lastBlowFrom(engine::Vec3& /*from*/, float& /*at*/) const { return false; }
  // The weapon pivot makes itself known, then reports each frame whether the aim may leave the
  // screen centre.
  virtual void attachWeaponPivot(WeaponPivot* pivot) = 0;
  virtual void setAimState(bool deadZoneAiming, bool crosshairFollowsAim) = 0;
  // The in-game menu's restart button.
  virtual void requestRestart() = 0;
  // The in-game menu's way out: closes it as the menu input would.
  virtual void closeMenu() {}
  // Slow motion for `duration` seconds of game time; the caller starts the routine on itself.
  virtual engine::Routine startBulletTime(float duration) = 0;
  virtual bool showsAmmo() const = 0;
  virtual engine::TemplateRef ammoDisplayTemplate() const = 0;
  virtual engine::AudioClip jumpSound() const = 0;
};

// A weak handle on the scene's player: reads null once the player component is gone.
class PlayerHandle {
 public:
  // The first active component in the scene that implements PlayerLink.
  void find(const engine::Engine& e) {
    PlayerLink* p = e.findComponent<PlayerLink>();
    component_ = p ? dynamic_cast<engine::Component*>(p) : nullptr;
    link_ = p;
    searchedAt_ = e.time().realTime;
  }
  // Looks again for a missing player, at most once a second: the search visits every object.
  void findIfMissing(const engine::Engine& e) {
    if (!get() && e.time().realTime >= searchedAt_ + 1) find(e);
  }
  // The interface found with the component: asked for by every character every frame, and a
  // cast across the class tree each time costs more than the rest of the question.
  PlayerLink* get() const { return component_.get() ? link_ : nullptr; }
  PlayerLink* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  engine::Object* object() const {
    engine::Component* c = component_.get();
    return c ? &c->object() : nullptr;
  }

 private:
  engine::Ref<engine::Component> component_;
  PlayerLink* link_ = nullptr;  // the same object as component_, while that lives
  double searchedAt_ = -1e9;
};

// Food and drink heal no more than the hit points the player is missing.
inline void healUpToMissing(PlayerLink& p, float amount) {
  const float missing = std::max(0.0f, p.maxHitPoints() - p.currentHitPoints());
  p.heal(std::min(amount, missing), false);
}

}  // namespace kit
