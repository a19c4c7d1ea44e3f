#pragma once
// The light baker: casts rays over a level's fixed geometry (its visuals, model files and
// terrains as triangles, in a bounding volume hierarchy) from the centre of every cell of a grid
// laid over the level, and keeps per cell what share of the sun reaches it, what share of the
// sky above it it sees, and the light of the fixed lamps that reaches it. Cells inside solid
// things take their neighbours' light, so a surface never reads the dark inside of a wall.
// Leaves let part of the light through; see-through and glowing things cast no shadow.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "baked_light.h"

namespace desktop {

// The most cells a grid has along any axis: what 3D textures hold on the software rasterizer and
// on common hardware.
constexpr int kMostCellsAlongAxis = 2048;

struct BakeSettings {
  float finestCell = 0.5f;            // metres: no cell is smaller
  std::size_t mostCells = 3'000'000;  // a larger level gets larger cells
  int skyRays = 48;                   // a cell (in whole rings of 8)
  int sunRays = 4;                    // a cell, from points spread over it
  float skyReach = 20;                // metres: what is farther hides no sky
  int threads = 4;
};

struct BakeReport {
  std::size_t triangles = 0;
  std::vector<std::string> problems;  // model files that could not be read (baked as boxes)
};

// A ray caster over triangles: what stops or dims light along a segment.
class RayCaster {
 public:
  enum class Kind : std::uint8_t { Solid, Leaves };
  void add(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, Kind kind);
  void build();
  std::size_t triangles() const { return tris_.size(); }

  struct Hit {
    bool hit = false;
    float t = 0;
    bool back = false;  // the ray met the side facing inward: it started inside something
    Kind kind = Kind::Solid;
  };
  Hit closest(glm::vec3 from, glm::vec3 dir, float reach) const;
  // The share of light that gets from `from` along `dir` (unit) over `reach`: 0 past anything
  // solid, less for every layer of leaves.
  float transmit(glm::vec3 from, glm::vec3 dir, float reach) const;

 private:
  struct Tri {
    glm::vec3 a, e1, e2, outward;
    Kind kind;
  };
  struct Node {
    glm::vec3 lo, hi;
    std::uint32_t first = 0, count = 0;  // leaf: triangles [first, first + count); else left child
  };
  void split(std::uint32_t index, std::uint32_t first, std::uint32_t count, int depth);
  template <typename Visit>
  void walk(glm::vec3 from, glm::vec3 dir, float& reach, Visit&& visit) const;
  std::vector<Tri> tris_;
  std::vector<Node> nodes_;
};

// Bakes `scene` (model files read from `content`); the result's fingerprint is the scene's.
BakedLight bakeLight(const LightScene& scene, const std::filesystem::path& content,
                     const BakeSettings& settings, BakeReport& report);

}  // namespace desktop
