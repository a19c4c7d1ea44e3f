// The terrain as drawn: the heightfield's own grid and triangles, each vertex's share of the
// three materials by height and slope, its chunks and their coarser versions, and the shipped
// desert gathered into the view as one terrain with its materials rather than as a collider
// stand-in.
#include "terrain_mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/terrain.h"
#include "scene_view.h"

namespace desktop {
namespace {

// Steepness takes its share first and height divides what is left. At height 5 and slope 25,
// halfway from 20 to 30, steep gets 0.5 and the other 0.5 goes to high, as 5 is above highTo.
TEST(TerrainWeights, SteepSlopesThenHeightChooseTheMaterial) {
  TerrainItem t;
  t.highFrom = 1;
  t.highTo = 3;
  t.steepFrom = 20;
  t.steepTo = 30;
  struct Case {
    float height, slope;
    glm::vec3 expected;  // low, high, steep
  };
  const Case cases[] = {
      {0, 0, {1, 0, 0}},  {0.99f, 10, {1, 0, 0}},   {2, 0, {0.5f, 0.5f, 0}},
      {5, 0, {0, 1, 0}},  {5, 25, {0, 0.5f, 0.5f}}, {0, 25, {0.5f, 0, 0.5f}},
      {5, 45, {0, 0, 1}}, {0, 90, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const glm::vec3 w = terrainWeights(t, c.height, c.slope);
    // The shares must add up to 1, or the blended ground would come out too bright or too dark.
    EXPECT_NEAR(w.x + w.y + w.z, 1, 1e-5f);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(w[i], c.expected[i], 1e-4f) << c.height << " m, " << c.slope << " degrees";
  }
}

TEST(TerrainMesh, IsTheFieldsGridWithItsTrianglesFacingUp) {
  auto field = std::make_shared<engine::Heightfield>();
  // Four by three samples over 6 by 4 put neighbours 2 apart both ways: 6 / 3 and 4 / 2.
  field->columns = 4;
  field->rows = 3;
  field->width = 6;
  field->depth = 4;
  // Heights run row by row. The first two rows are the same ramp along x, and the last is flat but
  // for one peak.
  field->heights = {0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 5, 0};
  TerrainItem t;
  t.field = field;
  const TerrainMesh m = makeTerrainMesh(t);
  ASSERT_EQ(m.vertices.size(), 2u * 12);  // the grid, then the skirts' feet
  ASSERT_EQ(m.chunks.size(), 1u);
  const TerrainChunk::Range finest = m.chunks[0].lods[0];
  // 3 by 2 cells, two triangles a cell and three indices a triangle: 36.
  ASSERT_EQ(finest.surface, 3u * 2 * 2 * 3);
  EXPECT_EQ(finest.skirt, 0u) << "one chunk has no neighbour to hide a seam from";
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      // Compared without tolerance: the drawn vertex must be the very point the heightfield gives,
      // at index row * columns + column.
      const engine::Vec3 p = field->point(c, r);
      const glm::vec3& v = m.vertices[static_cast<std::size_t>(r * 4 + c)].position;
      EXPECT_EQ(v, glm::vec3(p.x, p.y, p.z));
    }
  for (std::size_t i = finest.first; i < finest.first + finest.surface; i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position,
                    b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    // A positive y means the corners run counter-clockwise seen from above, so culling back faces
    // keeps the ground.
    EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3;
  }
  // The ramp along x rises 1 m a 2 m: about 26.6 degrees under the first row's middle samples.
  const glm::vec3 n = m.vertices[1].normal;
  // The normal's y is the cosine of the slope. Sample 1 has 0 and 2 on either side, 4 apart, and
  // the same height in the next row, so the slope is atan(0.5), or 26.57 degrees.
  EXPECT_NEAR(glm::degrees(std::acos(n.y)), 26.57f, 0.1f);
}

// A field of 40 by 35 samples: chunks of 32 cells with short ones at the far edges (7 and 2
// cells), which no coarse step divides evenly.
std::shared_ptr<engine::Heightfield> bumpyField() {
  auto field = std::make_shared<engine::Heightfield>();
  field->columns = 40;
  field->rows = 35;
  field->width = 39;
  field->depth = 34;
  // Rows outside and columns inside, so sample (c, r) lands at r * columns + c as the rest of the
  // tests expect.
  for (int r = 0; r < field->rows; ++r)
    for (int c = 0; c < field->columns; ++c)
      field->heights.push_back(std::sin(static_cast<float>(c) * 0.7f) +
                               std::cos(static_cast<float>(r) * 0.4f));
  return field;
}

using Triangle = std::array<std::uint32_t, 3>;

// Takes the position of a triangle's first index and keeps the corner order, so triangles compare
// equal only with the same starting corner and winding.
Triangle triangleAt(const TerrainMesh& m, std::size_t i) {
  return {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
}

TEST(TerrainMesh, TheFinestChunksAreThePhysicsTrianglesEachOnce) {
  const auto field = bumpyField();
  TerrainItem t;
  t.field = field;
  const TerrainMesh m = makeTerrainMesh(t);
  // 39 cells across split into 32 and 7, and 34 down into 32 and 2, which makes two by two chunks.
  ASSERT_EQ(m.chunks.size(), 4u);
  std::set<Triangle> expected;
  for (int r = 0; r + 1 < field->rows; ++r)
    for (int c = 0; c + 1 < field->columns; ++c)
      for (int k = 0; k < 2; ++k) {
        // Filled with a column and row for each corner; column 3 in row 2 becomes index 2 * 40 + 3
        // = 83.
        int tri[3][2];
        field->cellTriangle(c, r, k, tri);
        Triangle e{};
        for (int v = 0; v < 3; ++v)
          e[static_cast<std::size_t>(v)] =
              static_cast<std::uint32_t>(tri[v][1] * field->columns + tri[v][0]);
        expected.insert(e);
      }
  // A multiset keeps repeats, so a triangle drawn by two chunks makes the count too large instead
  // of vanishing.
  std::multiset<Triangle> drawn;
  for (const TerrainChunk& chunk : m.chunks) {
    const TerrainChunk::Range& r = chunk.lods[0];
    // Stops at the end of the surface part, since skirt triangles have no counterpart in the
    // physics.
    for (std::size_t i = r.first; i < r.first + r.surface; i += 3) drawn.insert(triangleAt(m, i));
  }
  EXPECT_EQ(drawn.size(), expected.size());
  // Both containers are sorted the same way, so comparing them in step finds any triangle that is
  // missing or different.
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), expected.begin(), expected.end()));
}

TEST(TerrainMesh, EveryLevelOfDetailCoversItsChunkFacingUpWithinItsBounds) {
  TerrainItem t;
  t.field = bumpyField();
  const TerrainMesh m = makeTerrainMesh(t);
  for (std::size_t n = 0; n < m.chunks.size(); ++n) {
    const TerrainChunk& chunk = m.chunks[n];
    // The chunk's footprint seen from above, which each level must fill whatever its heights are.
    const float area = (chunk.high.x - chunk.low.x) * (chunk.high.z - chunk.low.z);
    for (int lod = 0; lod < kTerrainLods; ++lod) {
      const TerrainChunk::Range& r = chunk.lods[static_cast<std::size_t>(lod)];
      float covered = 0;
      for (std::size_t i = r.first; i < r.first + r.surface; i += 3) {
        const Triangle tri = triangleAt(m, i);
        const glm::vec3 a = m.vertices[tri[0]].position, b = m.vertices[tri[1]].position,
                        c = m.vertices[tri[2]].position;
        // The y of the cross product is twice the triangle's area seen from above: legs of 4 and 4
        // along x and z give 16, and so add 8 to the cover.
        const float up = glm::cross(b - a, c - a).y;
        EXPECT_GT(up, 0) << "chunk " << n << " level " << lod;
        covered += up / 2;
        for (const glm::vec3& p : {a, b, c})
          EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, chunk.low)) &&
                      glm::all(glm::lessThanEqual(p, chunk.high)))
              << "chunk " << n << " level " << lod;
      }
      // The tolerance grows with the chunk: a full one of 32 by 32 cells covers 1024 here and may
      // be off by about 1.
      EXPECT_NEAR(covered, area, 1e-3f * area) << "chunk " << n << " level " << lod;
      if (lod > 0) {
        // Holds for the short edge chunks too, where the coarse steps don't fit evenly.
        EXPECT_LT(r.surface, chunk.lods[0].surface);
      }
    }
  }
}

TEST(TerrainMesh, SkirtsHangBelowTheGroundOnlyFromEdgesBetweenChunks) {
  const auto field = bumpyField();
  TerrainItem t;
  t.field = field;
  const TerrainMesh m = makeTerrainMesh(t);
  // The lowest sample of the whole field, not of one chunk, is what each foot must lie beneath.
  const float lowest = *std::min_element(field->heights.begin(), field->heights.end());
  // Vertices below this number are ground samples and those from it on are the skirts' feet, which
  // is how the loop tells them apart.
  const std::size_t samples = field->heights.size();
  for (const TerrainChunk& chunk : m.chunks)
    for (const TerrainChunk::Range& r : chunk.lods) {
      ASSERT_GT(r.skirt, 0u) << "each chunk here has a neighbour";
      // A range holds its surface indices first and its skirt indices straight after.
      for (std::size_t i = r.first + r.surface; i < r.first + r.surface + r.skirt; ++i) {
        const std::uint32_t v = m.indices[i];
        if (v < samples) {
          // A skirt's top is a sample on a chunk's edge that another chunk shares.
          const int c = static_cast<int>(v) % field->columns,
                    row = static_cast<int>(v) / field->columns;
          // Chunks meet only along column 32 and row 32. Vertex 1315, for one, is column 35 of row
          // 32, on a shared edge; a skirt on the field's outer border would fail here.
          EXPECT_TRUE(c == 32 || row == 32) << "sample " << c << ", " << row;
        } else {
          EXPECT_LT(m.vertices[v].position.y, lowest) << "a foot above the lowest ground";
        }
      }
    }
}

// The first step comes at 60 cells: 30 m with cells of 0.5 and 60 m with cells of 1. Further steps
// follow at 60 and 120 m for the smaller cells, and level 3 is kept however far away. A spacing of
// 0 gives the finest level.
TEST(TerrainLod, CoarserEachTimeTheDistanceDoubles) {
  struct Case {
    float distance, spacing;
    int lod;
  };
  const Case cases[] = {
      {0, 0.5f, 0},   {29.9f, 0.5f, 0}, {30.1f, 0.5f, 1}, {59.9f, 0.5f, 1}, {60.1f, 0.5f, 2},
      {121, 0.5f, 3}, {5000, 0.5f, 3},  {59, 1, 0},       {61, 1, 1},       {100, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terrainLod(c.distance, c.spacing), c.lod) << c.distance << " m, cells " << c.spacing;
}

TEST(TerrainMesh, TheDesertIsOneTerrainWithItsMaterialsAndNoStandIn) {
  const std::string content = CAMPAIGN_CONTENT_DIR;
  engine::EngineSettings s;
  s.contentRoot = content;
  engine::Engine e(s);
  // The scene list goes in before the load, which asks for the level by name.
  engine::installSceneList(e, content);
  ASSERT_TRUE(e.loadSceneNow("level7"));
  MaterialLibrary materials{std::filesystem::path(content)};
  SceneViewBuilder builder;
  const SceneView v = builder.build(e, 1280, 720, materials);
  // Ends the test unless there is exactly one terrain, as the first is read next.
  ASSERT_EQ(v.terrains.size(), 1u);
  const TerrainItem& desert = v.terrains[0];
  ASSERT_TRUE(desert.field);
  EXPECT_EQ(desert.field->columns, 61);
  EXPECT_EQ(desert.field->rows, 681);
  EXPECT_GT(desert.field->highest(), 2) << "dunes, not a flat heightmap left by a failed read";
  // Material 2 is the steep one, in the same low, high, steep order as the weights.
  EXPECT_EQ(desert.materials[2].texture, materials.get("sandstone").texture);
  // gtest evaluates the streamed message only on failure, so front() isn't called on an empty
  // list.
  EXPECT_TRUE(materials.problems().empty()) << materials.problems().front();
  // Nothing drawn in the plain stand-in look for its collider (it sits at the terrain's centre).
  for (const DrawItem& item : v.items) {
    // The fourth column of the transform holds the item's position.
    const glm::vec3 at(item.transform[3]);
    EXPECT_FALSE(item.standIn && std::abs(at.x) < 1 && std::abs(at.z - 320) < 1)
        << "a stand-in for the terrain";
  }
}

}  // namespace
}  // namespace desktop
