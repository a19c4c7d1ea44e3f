/*
 * Turns plain numbers and flags into display values, colours and amounts. The functions share no
 * state, so calls may come in any order. Thresholds are tested in sequence and the first match
 * wins, so reordering the tests changes results.
 */
#include "player/player_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/character_kit/kit_math.h"

namespace game {

namespace player_rules {

float roundHalfEven(float v) {
  if (!std::isfinite(v)) return v;
  float r = std::round(v);  // halves away from zero
  // Half of a tie is never itself a tie, so rounding it and doubling lands on the even neighbour:
  // 2.5 → 1.25 → 1 → 2, and 3.5 → 1.75 → 2 → 4.
  if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v * 0.5f);
  return r;
}

int hudWholeNumber(float v) {
  // These tests must come before the cast: converting NaN or an out-of-range float to int is
  // undefined.
  if (std::isnan(v)) return 0;
  // 2^31 is the first float past the int range; -2^31 itself still fits.
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);  // truncates toward zero
}

engine::Color healthColour(float value, const engine::Color& own) {
  if (value <= 25) return engine::Color::red();
  if (value <= 40) return kYellow;
  return own;
}

engine::Color needColour(float value, const engine::Color& own) {
  if (value <= 65) return own;
  if (value <= 85) return kYellow;
  return engine::Color::red();
}

int pushFromZero(int v) {
  if (v > 0 && v < 50) return 50;
  if (v < 0 && v > -50) return -50;
  return v;
}

float kickAmount(float damage, float painScreenKickAmt, bool zoomed, bool weaponZoomIsBlock,
                 bool blockState) {
  float amount = damage / (painScreenKickAmt * 10);
  if (zoomed && !weaponZoomIsBlock) amount /= 3;
  // A block replaces the computed amount, whatever the damage or zoom made it.
  if (blockState) amount = 0.025f;
  // Zero damage over a zero painScreenKickAmt gives NaN, which clamp would let through.
  if (std::isnan(amount)) return 0;
  return std::clamp(amount, 0.0f, 0.15f);
}

float zoomDelayFor(int zoomMode, float current) {
  switch (zoomMode) {
    case 0:
      return 0;
    case 1:
      return 999;
    case 2:
      return 0.4f;
    default:
      return current;
  }
}

float crosshairAlpha(const CrosshairLook& c) {
  if (!c.crosshairEnabled || !c.showAimingCrosshair) return 0;
  if (!c.deadZoneZooming) return c.deadZoneLooking ? 0.5f : 0.25f;
  if (c.thirdPerson) return 0.25f;
  if (c.zoomed) return 0.5f;
  return c.swayLeading ? 0.25f : 0.0f;
}

float easeTimeScale(float timeScale, bool bulletTimeActive, float bulletTimeSpeed,
                    float frameTime) {
  const float step = 3 * frameTime;
  if (bulletTimeActive) return kit::moveTowards(timeScale, bulletTimeSpeed, step);
  // At 0.9 with a 0.02 frame the step is 0.06, giving 0.96; the next call finds 0.04 left and
  // returns 1. Scales above 1 also go straight to 1.
  if (1 - std::fabs(timeScale) > 0.05f) return kit::moveTowards(timeScale, 1, step);
  return 1;
}

WeaponPickupReticle weaponPickupReticle(const WeaponPickupLook& w) {
  if (w.ownedOrWouldDuplicate)
    return w.removedOnUse ? WeaponPickupReticle::Own : WeaponPickupReticle::NoPickup;
  if (w.inventoryFull && w.addsToTotal && w.useSwapReticle) return WeaponPickupReticle::Swap;
  return WeaponPickupReticle::Own;
}

}  // namespace player_rules

}  // namespace game
