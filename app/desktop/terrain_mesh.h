#pragma once
// A terrain as the 3D view draws it: the heightfield's own grid as triangles (the ones the
// physics world and the navigation mesh use), each vertex with its share of the terrain's three
// materials, by height and by slope. The grid is cut into square chunks, each with coarser
// versions for the distance, so a frame sends only the chunks in view, and far ones with few
// triangles: a software rasterizer shades every vertex it is given on one thread. No GL here.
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

constexpr int kTerrainChunkCells = 32;  // a chunk's side in cells, at the finest
constexpr int kTerrainLods = 4;         // every 1, 2, 4 and 8 samples

struct TerrainChunk {
  glm::vec3 low{0}, high{0};  // its bounds in the field's frame
  // Per level of detail, its triangles in `indices`: `surface` of the ground from `first`, then
  // `skirt` hanging from the edges it shares with other chunks, so that where a coarser
  // neighbour's edge leaves a slit the skirt fills it.
  struct Range {
    std::uint32_t first = 0, surface = 0, skirt = 0;
  };
  std::array<Range, kTerrainLods> lods{};
};

struct TerrainMesh {
  // One a sample, row by row, then the same again lowered beneath the chunks (the skirts' feet).
  std::vector<TerrainVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles; the ground's counter-clockwise from above
  std::vector<TerrainChunk> chunks;
};

// The shares of the three materials at a height (metres) and slope (degrees): the steep one
// takes over on slopes, the high one above `highFrom` of what is left.
glm::vec3 terrainWeights(const TerrainItem& t, float height, float slopeDegrees);
TerrainMesh makeTerrainMesh(const TerrainItem& t);
// The finest ground alone, row by row, as triangles over the grid's samples (a mesh's first
// rows * columns vertices): the physics world's own, without coarser versions or skirts.
std::vector<std::uint32_t> finestGround(const engine::Heightfield& f);
// The level of detail for a chunk seen from `distance` metres, its finest cell `spacing` metres
// wide: a coarser one each time the distance doubles past 60 cells, where a cell is a few pixels.
int terrainLod(float distance, float spacing);

}  // namespace desktop
