// The player's arithmetic: display rounding and colours, the HUD number, the kick numbers, the
// zoom tap length, the crosshair alpha and bullet time's easing.
#include "player/player_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace game;

using namespace player_rules;
using engine::Color;

namespace {

// The caller's own colour, expected back unchanged from the colour functions when neither yellow
// nor red applies.
const Color kOwn{0.2f, 0.4f, 0.6f, 1};

TEST(PlayerRules, RoundsHalvesToEven) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {25.5f, 26}, {-0.5f, 0},
                        {-1.5f, -2}, {-2.5f, -2}, {0.3f, 0},    {0.7f, 1},   {99.7f, 100},
                        {40.5f, 40}, {41.5f, 42}, {1e8f, 1e8f}, {-3.4f, -3}};
  for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << "in " << c.in;
}

TEST(PlayerRules, HudNumberCutsTowardZeroAndClampsToTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    int out;
  };
  // 2147483520 is the largest float below 2^31, so it still converts exactly. The next float,
  // 2147483648, is one past the largest int and a plain cast of it would be undefined, hence the
  // clamp. The lower limit is itself a float, and NaN has no nearest int, so it is pinned to 0.
  const Case cases[] = {{99.7f, 99},
                        {-3.5f, -3},
                        {0.3f, 0},
                        {-0.9f, 0},
                        {200, 200},
                        {2147483520.0f, 2147483520},
                        {2147483648.0f, kMax},
                        {1e20f, kMax},
                        {kInf, kMax},
                        {-2147483648.0f, kMin},
                        {-1e20f, kMin},
                        {-kInf, kMin},
                        {std::nanf(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(hudWholeNumber(c.in), c.out) << "in " << c.in;
}

TEST(PlayerRules, HealthColourThresholds) {
  struct Case {
    float value;
    Color out;
  };
  // Both limits belong to the lower band: 25 is still red and 40 still yellow, while 25.5 and 40.5
  // already take the next colour.
  const Case cases[] = {{-5, Color::red()}, {0, Color::red()}, {25, Color::red()}, {25.5f, kYellow},
                        {40, kYellow},      {40.5f, kOwn},     {200, kOwn}};
  for (const Case& c : cases) EXPECT_EQ(healthColour(c.value, kOwn), c.out) << "value " << c.value;
}

TEST(PlayerRules, NeedColourThresholds) {
  struct Case {
    float value;
    Color out;
  };
  // This scale runs the other way from health: high values are the bad ones. 65.4 being yellow
  // shows that the raw value is compared, not the rounded one.
  const Case cases[] = {
      {0, kOwn},          {65, kOwn}, {65.4f, kYellow}, {85, kYellow}, {85.1f, Color::red()},
      {100, Color::red()}};
  for (const Case& c : cases) EXPECT_EQ(needColour(c.value, kOwn), c.out) << "value " << c.value;
}

TEST(PlayerRules, KickNumbersKeepAwayFromZero) {
  struct Case {
    int in, out;
  };
  // A non-zero number smaller than 50 in size is moved out to 50 with its sign kept, and larger
  // ones pass unchanged. Zero has no sign to follow and stays 0.
  const Case cases[] = {{7, 50},  {-3, -50}, {0, 0},     {-100, -100}, {100, 100}, {1, 50},
                        {49, 50}, {50, 50},  {-49, -50}, {-50, -50},   {51, 51}};
  for (const Case& c : cases) EXPECT_EQ(pushFromZero(c.in), c.out) << "in " << c.in;
}

TEST(PlayerRules, KickAmount) {
  struct Case {
    float damage;
    bool zoomed, zoomIsBlock, blockState;
    float out;
  };
  // The uncapped rows fit damage / frame time / 10: 0.02 / 0.016 / 10 = 0.125. The cap of 0.15 is
  // reached at 0.024, and 0.072 while zoomed is the same hit after the division by 3.
  const Case cases[] = {
      {10, false, false, false, 0.15f},      // any real hit turns the camera the full way
      {0.024f, false, false, false, 0.15f},  // the smallest hit that does
      {0.02f, false, false, false, 0.125f},
      {0.072f, true, false, false, 0.15f},  // aiming down the sights divides by 3
      {0.06f, true, false, false, 0.125f},
      {0.02f, true, true, false, 0.125f},  // a blocking weapon's zoom does not
      {40, true, true, true, 0.025f},      // a block kicks by a fixed small amount
      {-5, false, false, false, 0},        // no kick backwards
  };
  for (const Case& c : cases)
    EXPECT_NEAR(kickAmount(c.damage, 0.016f, c.zoomed, c.zoomIsBlock, c.blockState), c.out, 1e-6f)
        << "damage " << c.damage;
  // EXPECT_EQ also catches NaN here, since NaN equals nothing, not even itself.
  EXPECT_EQ(kickAmount(0, 0, false, false, false), 0) << "0 / 0 must not become NaN";
}

TEST(PlayerRules, ZoomTapLengthFromTheZoomMode) {
  struct Case {
    int mode;
    float out;
  };
  // Modes 0, 1 and 2 have fixed lengths. 3 and the out-of-range -1 both return the length passed
  // in, here 1.25.
  const Case cases[] = {{0, 0}, {1, 999}, {2, 0.4f}, {3, 1.25f}, {-1, 1.25f}};
  for (const Case& c : cases) EXPECT_EQ(zoomDelayFor(c.mode, 1.25f), c.out) << "mode " << c.mode;
}

TEST(PlayerRules, CrosshairAlpha) {
  struct Case {
    // The rows fill this struct by position with seven bools, so reordering its fields would
    // change what each row tests without a compile error.
    CrosshairLook look;
    float out;
  };
  // enabled, aiming crosshair, dz zooming, dz looking, sway leading, third person, zoomed
  const Case cases[] = {
      {{true, true, false, false, false, false, false}, 0.25f},
      {{true, true, false, true, false, false, false}, 0.5f},
      {{true, true, true, false, false, true, false}, 0.25f},
      {{true, true, true, false, false, false, true}, 0.5f},
      {{true, true, true, false, true, false, false}, 0.25f},
      {{true, true, true, true, false, false, false}, 0},
      {{false, true, false, false, false, false, false}, 0},
      {{true, false, false, true, false, false, false}, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(crosshairAlpha(cases[i].look), cases[i].out) << "case " << i;
}

TEST(PlayerRules, BulletTimeEasing) {
  const float frame = 1.0f / 60;
  struct Case {
    float scale;
    bool active;
    float frameTime;
    float out;
  };
  // Climbing from 0.5 adds 3 × frame × 0.5 = 0.025. The snap looks at the scale before the step:
  // 0.94 ends at 0.99 and stays there, while 0.96 goes to 1. Falling from 0.36 would reach 0.342,
  // so it stops at 0.35.
  const Case cases[] = {
      {0.5f, false, frame * 0.5f, 0.525f},  // climbs back at 3 × frame time
      {0.94f, false, frame, 0.99f},
      {0.96f, false, frame, 1},             // within 0.05 of 1: snaps
      {1, true, frame, 0.95f},              // falls toward the bullet-time speed
      {0.36f, true, frame * 0.36f, 0.35f},  // never past it
      {0.35f, true, frame * 0.35f, 0.35f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(easeTimeScale(c.scale, c.active, 0.35f, c.frameTime), c.out, 1e-6f)
        << "scale " << c.scale;
}

}  // namespace
