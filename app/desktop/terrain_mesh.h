#pragma once
// A terrain as the 3D view draws it: the heightfield's own grid as triangles (the ones the
// physics world and the navigation mesh use), each vertex with its share of the terrain's three
// materials, by height and by slope. No GL here.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "materials.h"
#include "platform/engine/heightfield.h"

namespace desktop {

struct TerrainItem {
  std::shared_ptr<const engine::Heightfield> field;
  glm::mat4 transform{1};             // the field's frame in the world (position, rotation, centre)
  std::array<Material, 3> materials;  // low ground, high ground, steep slopes
  float highFrom = 2, highTo = 4;     // metres above the field's frame
  float steepFrom = 18, steepTo = 30;  // degrees
};

struct TerrainVertex {
  glm::vec3 position;  // the field's frame
  glm::vec3 normal;
  glm::vec3 weights;  // low, high, steep; they add up to 1
};

struct TerrainMesh {
  std::vector<TerrainVertex> vertices;  // one a sample, row by row
  std::vector<std::uint32_t> indices;   // triangles, counter-clockwise seen from above
};

// The shares of the three materials at a height (metres) and slope (degrees): the steep one
// takes over on slopes, the high one above `highFrom` of what is left.
glm::vec3 terrainWeights(const TerrainItem& t, float height, float slopeDegrees);
TerrainMesh makeTerrainMesh(const TerrainItem& t);

}  // namespace desktop
