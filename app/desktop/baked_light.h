#pragma once
// Light baked over a level's fixed geometry (light_baker.h, ./scripts/bake_light.sh), kept in
// scenes/NAME.light beside the scene: a grid of cells over the level, each saying how much of
// the sun reaches it, how much of the sky it sees (ambient occlusion) and what light the
// level's fixed lamps throw on it, shadows included. The 3D view scales the sun and the sky by
// it and adds the lamps, for the world, its moving things and its people alike. The file
// carries a fingerprint of what it was baked from; a missing, stale or broken one is reported
// in one line and the level is lit as if it had none. No GL here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "scene_view.h"

namespace engine {
class Engine;
}

namespace desktop {

// What a level's light is baked from: the visuals and stand-ins that stand for good, the
// terrains, the sun and sky, and the lamps that stand for good. World space.
struct LightScene {
  std::vector<DrawItem> items;
  std::vector<TerrainItem> terrains;
  SceneLights lights;  // lights.lights: the fixed lamps only, all of them
};

LightScene gatherLightScene(const engine::Engine& engine, MaterialLibrary& materials);
// A fingerprint of what a bake of `scene` depends on (to the millimetre), and of the baker's
// own settings, so a change of either makes the shipped file stale.
std::uint64_t lightFingerprint(const LightScene& scene);

struct LightSample {
  float sun = 1;         // share of the sun that reaches the point
  float sky = 1;         // share of the sky above it that it sees
  glm::vec3 lamps{0};    // the lamps' light on a surface turned to them
  glm::vec3 lampWay{0};  // where it comes from, weighted by brightness (shorter: from all sides)
};

// Lamp light is kept as the square root of a share of this much (linear terms): dim light,
// where the eye tells steps apart, gets most of the 256 steps.
constexpr float kLampLightScale = 4.0f;

struct BakedLight {
  std::uint64_t fingerprint = 0;
  glm::vec3 origin{0};  // the first cell's outer corner
  float cell = 1;       // metres, the same along every axis
  glm::ivec3 size{0};   // cells along x, y and z
  // Per cell, x fastest, then y, then z: sun and sky (0..255), and when the level has fixed
  // lamps, their red, green and blue (see kLampLightScale) and the way their light comes from
  // (x, y and z, 0..255 for -1..1), so a surface is lit by them as it is turned.
  std::vector<std::uint8_t> sunSky;
  std::vector<std::uint8_t> lamps;
  std::vector<std::uint8_t> lampWays;

  std::size_t cells() const {
    return static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) *
           static_cast<std::size_t>(size.z);
  }
  // Blended between the eight cells around `p`; outside the grid: open sky, no lamps.
  LightSample sample(glm::vec3 p) const;
};

// The same light on a grid of at most `maxCells` cells along each axis, for a driver whose 3D
// textures are smaller than the bake (a long level): cells `k` times as large, each the mean of
// the ones it covers, so the level is lit coarsely rather than not at all. A grid that fits is
// returned as it is.
BakedLight fitBakedLight(const BakedLight& light, int maxCells);

std::string saveBakedLight(const BakedLight& light);
// The file's light, or nothing with `error` saying what is wrong: not such a file, cut short,
// damaged, or baked from other geometry than `fingerprint`.
std::optional<BakedLight> loadBakedLight(std::string_view bytes, std::uint64_t fingerprint,
                                         std::string& error);
// Where a scene's bake lives: scenes/NAME.light in the content folder.
std::filesystem::path bakedLightFile(const std::filesystem::path& content, std::string_view scene);

}  // namespace desktop
