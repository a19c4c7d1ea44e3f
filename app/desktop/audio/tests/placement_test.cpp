/*
 * Checks how place() turns a voice, the mix and the volume settings into a position and a gain for
 * the mixer. The position tests put a source in the world, move or turn the listener, and compare
 * the result in the mixer's frame, with and without the stereo spread and the spatial blend. The
 * gain tests multiply the volumes together and then feed in values that are negative, too large or
 * not a number.
 */
#include "placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace desktop {
namespace {

using engine::AudioGroup;
using engine::AudioMix;
using engine::Quat;
using engine::Vec3;
using engine::Voice;

Voice placedAt(Vec3 p, float blend = 1) {
  Voice v;
  v.position = p;
  v.spatialBlend = blend;
  return v;
}

// Rotations and sines leave small rounding errors in floats, so each axis may be off by a
// ten-thousandth.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The mixer's listener looks down -z with +x to the right; the engine's looks down +z.
TEST(PlacementTest, WorldPositionsTurnIntoTheListenersFrame) {
  AudioMix mix;
  // Off the origin, so the offset has to be taken first: a source at {10, 0, 5} is {0, 0, 5} from
  // the listener, and z then changes sign.
  mix.listener.position = {10, 0, 0};
  struct Case {
    const char* what;
    Quat rotation;
    Vec3 source;
    Vec3 expected;
  } cases[] = {
      {"ahead", Quat{}, {10, 0, 5}, {0, 0, -5}},
      {"left", Quat{}, {7, 0, 0}, {-3, 0, 0}},
      {"above", Quat{}, {10, 2, 0}, {0, 2, 0}},
      {"turned right, what was ahead is on the left",
       Quat::euler({0, 90, 0}),
       {10, 0, 5},
       {-5, 0, 0}},
      {"turned round, what was left is on the right",
       Quat::euler({0, 180, 0}),
       {7, 0, 0},
       {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mix.listener.rotation = c.rotation;
    expectNear(place(placedAt(c.source), mix, {}).position, c.expected);
  }
}

// Plain stereo narrows the angle to the side and keeps distance, height and ahead or behind.
TEST(PlacementTest, StereoSpreadNarrowsTheSidesOnly) {
  // The share of the side angle that is kept: 90 degrees becomes 24, and 45 degrees becomes 12,
  // hence a / 2 in the diagonal case.
  const float spread = 24.0f / 90.0f;
  const float a = 24 * 3.14159265f / 180;
  struct Case {
    const char* what;
    Vec3 source;
    Vec3 expected;  // the mixer's frame
  } cases[] = {
      {"ahead stays ahead", {0, 0, 5}, {0, 0, -5}},
      {"behind stays behind", {0, 0, -5}, {0, 0, 5}},
      {"right, at 24 degrees", {4, 0, 0}, {4 * std::sin(a), 0, -4 * std::cos(a)}},
      {"left and above", {-4, 3, 0}, {-4 * std::sin(a), 3, -4 * std::cos(a)}},
      {"right behind, mirrored behind",
       {3, 0, -3},
       {4.2426f * std::sin(a / 2), 0, 4.2426f * std::cos(a / 2)}},
      {"on the listener", {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 p = place(placedAt(c.source), AudioMix{}, {}, spread).position;
    expectNear(p, c.expected);
    EXPECT_NEAR(p.length(), c.source.length(), 1e-4f);
  }
  // A spread of 1 keeps the whole angle, so a source at 90 degrees stays there.
  expectNear(place(placedAt({4, 0, 0}), AudioMix{}, {}, 1).position, {4, 0, 0});
}

TEST(PlacementTest, SpatialBlendDrawsTheSourceTowardsTheListener) {
  AudioMix mix;
  expectNear(place(placedAt({-4, 0, 0}, 0), mix, {}).position, {0, 0, 0});
  expectNear(place(placedAt({-4, 0, 0}, 0.5f), mix, {}).position, {-2, 0, 0});
  expectNear(place(placedAt({-4, 0, 0}, 7), mix, {}).position, {-4, 0, 0});  // held to 1
}

TEST(PlacementTest, GainMultipliesVoiceGroupMasterAndGameVolume) {
  AudioMix mix;
  mix.volume = 0.5f;
  const AudioVolumes volumes{0.8f, 0.5f, 0.25f};
  Voice effect;
  effect.volume = 0.5f;
  Voice tune = effect;
  tune.group = AudioGroup::Music;
  // Comes to 0.1; the music voice below differs only in its group's 0.25 and comes to 0.05.
  EXPECT_FLOAT_EQ(place(effect, mix, volumes).gain, 0.5f * 0.5f * 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(place(tune, mix, volumes).gain, 0.5f * 0.25f * 0.8f * 0.5f);
  mix.volume = 0;  // the game's sound switch off
  EXPECT_EQ(place(effect, mix, volumes).gain, 0);
}

TEST(PlacementTest, BadSettingsNeverMakeANegativeOrEndlessGain) {
  // NaN fails every comparison, so a plain clamp would let it through; the gain has to come out as
  // 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  AudioMix mix;
  Voice v;
  v.volume = -1;
  EXPECT_EQ(place(v, mix, {}).gain, 0);
  v.volume = 1;
  mix.volume = nan;
  EXPECT_EQ(place(v, mix, {}).gain, 0);
  mix.volume = 3;
  EXPECT_EQ(place(v, mix, {nan, 1, 1}).gain, 0);
  // The product is 1 * 2 * 2 * 3 = 12, held to 1.
  EXPECT_EQ(place(v, mix, {2, 2, 2}).gain, 1);
}

}  // namespace
}  // namespace desktop
