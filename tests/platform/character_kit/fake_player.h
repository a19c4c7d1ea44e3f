/*
 * Calls from the kit land in public vectors, counters and flags for a test to read back, while the
 * query methods return fields the test may set at any time. Damage and healing also move
 * hitPoints, so isAlive and currentHitPoints follow from them. Hunger and thirst changes are only
 * logged and leave the flags of the same name alone.
 */
#pragma once
// A stand-in for the game's player component, so kit components can be tried on their own: it
// records what the kit tells it and answers with settable state.
#include <vector>

#include "platform/character_kit/player_link.h"
#include "platform/engine/engine.h"

namespace kit_test {

class FakePlayer : public engine::Component, public kit::PlayerLink {
 public:
  struct Damage {
    float amount;
    engine::Transform* attacker;
    bool melee;
  };
  struct Heal {
    float amount;
    bool isHungryThirsty;
  };
  // Starts at half the maximum, so a heal of up to 100 fits without a test setting anything.
  float hitPoints = 100;
  float maximumHitPoints = 200;
  bool restarting = false;
  bool zoomed = false;
  bool invulnerable = false;
  bool hunger = false;
  bool thirst = false;
  bool showAmmo = true;
  engine::TemplateRef ammoTemplate;
  engine::AudioClip jump{"player/jump"};
  std::vector<Damage> damage;
  std::vector<Heal> heals;
  std::vector<float> hungerChanges;
  std::vector<float> thirstChanges;
  int hits = 0;
  int kills = 0;
  int restarts = 0;
  std::vector<float> bulletTimes;  // durations asked for
  kit::WeaponBehavior* weapon = nullptr;
  kit::WeaponPivot* pivot = nullptr;
  bool dzAiming = false;
  bool crosshairFollows = false;

  // Nothing stops at zero or consults invulnerable: 130 off 100 is logged whole and leaves -30.
  void takeDamage(float amount, engine::Transform* attacker, bool melee) override {
    damage.push_back({amount, attacker, melee});
    hitPoints -= amount;
  }
  // The line is drawn at 1, not 0, so a remainder of 0.5 already counts as dead.
  bool isAlive() const override { return hitPoints >= 1; }
  bool isRestarting() const override { return restarting; }
  bool isZoomed() const override { return zoomed; }
  void cancelZoom() override { zoomed = false; }
  float currentHitPoints() const override { return hitPoints; }
  float maxHitPoints() const override { return maximumHitPoints; }
  // Not capped at the maximum, so a caller's own limit shows: at 196 of 200, a heal of 10 would
  // give 206.
  void heal(float amount, bool isHungryThirsty) override {
    heals.push_back({amount, isHungryThirsty});
    hitPoints += amount;
  }
  void changeHunger(float amount) override { hungerChanges.push_back(amount); }
  void changeThirst(float amount) override { thirstChanges.push_back(amount); }
  bool isInvulnerable() const override { return invulnerable; }
  void setInvulnerable(bool on) override { invulnerable = on; }
  bool usesHunger() const override { return hunger; }
  void setUsesHunger(bool on) override { hunger = on; }
  bool usesThirst() const override { return thirst; }
  void setUsesThirst(bool on) override { thirst = on; }
  void onWeaponSelected(kit::WeaponBehavior* w) override { weapon = w; }
  void onHitConfirmed() override { ++hits; }
  void onKillConfirmed() override { ++kills; }
  void attachWeaponPivot(kit::WeaponPivot* p) override { pivot = p; }
  void setAimState(bool dz, bool follows) override {
    dzAiming = dz;
    crosshairFollows = follows;
  }
  // Only counted; restarting stays as the test set it.
  void requestRestart() override { ++restarts; }
  // The co_return makes this a coroutine, which finishes without waiting out the duration.
  engine::Routine startBulletTime(float duration) override {
    bulletTimes.push_back(duration);
    co_return;
  }
  bool showsAmmo() const override { return showAmmo; }
  engine::TemplateRef ammoDisplayTemplate() const override { return ammoTemplate; }
  engine::AudioClip jumpSound() const override { return jump; }
};

}  // namespace kit_test
