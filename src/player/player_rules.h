#pragma once
// The player's arithmetic, free of scene objects so it can be checked on its own: display
// rounding and colours, the HUD's whole number, the camera-kick numbers, the zoom tap length,
// the crosshair's alpha, the time-scale easing of bullet time and the weapon pickup's reticle.
#include "platform/engine/math.h"

namespace game {

namespace player_rules {

inline constexpr engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

// Nearest whole number, halves to the even neighbour (0.5 → 0, 1.5 → 2, 2.5 → 2).
float roundHalfEven(float v);

// Hit points as the HUD's whole number: the fraction cut off toward zero, clamped to the int
// range; NaN shows as 0, so a broken value never reads as a huge number.
int hudWholeNumber(float v);

// Text colour of the health display for an unrounded value: 25 or less red, 40 or less yellow.
engine::Color healthColour(float value, const engine::Color& own);
// Text colour of a hunger or thirst display: above 85 red, above 65 yellow.
engine::Color needColour(float value, const engine::Color& own);

// Camera-kick numbers keep at least 50 away from zero: 1..49 → 50, −49..−1 → −50.
int pushFromZero(int v);

// How far (0..0.15) a hit turns the camera toward its kick target.
float kickAmount(float damage, float painScreenKickAmt, bool zoomed, bool weaponZoomIsBlock,
                 bool blockState);

// Zoom tap length for an iron-sights zoom mode: hold 0, toggle 999, both 0.4; other modes keep
// `current`.
float zoomDelayFor(int zoomMode, float current);

struct CrosshairLook {
  bool crosshairEnabled;
  bool showAimingCrosshair;
  bool deadZoneZooming;
  bool deadZoneLooking;
  bool swayLeading;
  bool thirdPerson;
  bool zoomed;
};
float crosshairAlpha(const CrosshairLook& c);

// One frame of bullet time's easing: toward `bulletTimeSpeed` while active, else back toward 1
// (snapping to 1 once within 0.05 of it), by at most 3 × frame time.
float easeTimeScale(float timeScale, bool bulletTimeActive, float bulletTimeSpeed, float frameTime);

// Which reticle a weapon pickup under the crosshair shows: its own, the no-pickup reticle or the
// swap reticle.
enum class WeaponPickupReticle { Own, NoPickup, Swap };
struct WeaponPickupLook {
  bool ownedOrWouldDuplicate;  // the weapon it gives is owned, or its drop would leave a copy
  bool removedOnUse;
  bool inventoryFull;  // total weapons equal the maximum
  bool addsToTotal;    // the weapon it gives counts toward the maximum
  bool useSwapReticle;
};
WeaponPickupReticle weaponPickupReticle(const WeaponPickupLook& w);

}  // namespace player_rules

}  // namespace game
