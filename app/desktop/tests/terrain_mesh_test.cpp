// The terrain as drawn: the heightfield's own grid and triangles, each vertex's share of the
// three materials by height and slope, and the shipped desert gathered into the view as one
// terrain with its materials rather than as a collider stand-in.
#include "terrain_mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/terrain.h"
#include "scene_view.h"

namespace desktop {
namespace {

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
    EXPECT_NEAR(w.x + w.y + w.z, 1, 1e-5f);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(w[i], c.expected[i], 1e-4f) << c.height << " m, " << c.slope << " degrees";
  }
}

TEST(TerrainMesh, IsTheFieldsGridWithItsTrianglesFacingUp) {
  auto field = std::make_shared<engine::Heightfield>();
  field->columns = 4;
  field->rows = 3;
  field->width = 6;
  field->depth = 4;
  field->heights = {0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 5, 0};
  TerrainItem t;
  t.field = field;
  const TerrainMesh m = makeTerrainMesh(t);
  ASSERT_EQ(m.vertices.size(), 12u);
  ASSERT_EQ(m.indices.size(), 3u * 2 * 2 * 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const engine::Vec3 p = field->point(c, r);
      const glm::vec3& v = m.vertices[static_cast<std::size_t>(r * 4 + c)].position;
      EXPECT_EQ(v, glm::vec3(p.x, p.y, p.z));
    }
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position,
                    b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3;
  }
  // The ramp along x rises 1 m a 2 m: about 26.6 degrees under the first row's middle samples.
  const glm::vec3 n = m.vertices[1].normal;
  EXPECT_NEAR(glm::degrees(std::acos(n.y)), 26.57f, 0.1f);
}

TEST(TerrainMesh, TheDesertIsOneTerrainWithItsMaterialsAndNoStandIn) {
  const std::string content = CAMPAIGN_CONTENT_DIR;
  engine::EngineSettings s;
  s.contentRoot = content;
  engine::Engine e(s);
  engine::installSceneList(e, content);
  ASSERT_TRUE(e.loadSceneNow("level7"));
  MaterialLibrary materials{std::filesystem::path(content)};
  SceneViewBuilder builder;
  const SceneView v = builder.build(e, 1280, 720, materials);
  ASSERT_EQ(v.terrains.size(), 1u);
  const TerrainItem& desert = v.terrains[0];
  ASSERT_TRUE(desert.field);
  EXPECT_EQ(desert.field->columns, 61);
  EXPECT_EQ(desert.field->rows, 681);
  EXPECT_GT(desert.field->highest(), 2) << "dunes, not a flat heightmap left by a failed read";
  EXPECT_EQ(desert.materials[2].texture, materials.get("sandstone").texture);
  EXPECT_TRUE(materials.problems().empty()) << materials.problems().front();
  // Nothing drawn in the plain stand-in look for its collider (it sits at the terrain's centre).
  for (const DrawItem& item : v.items) {
    const glm::vec3 at(item.transform[3]);
    EXPECT_FALSE(item.standIn && std::abs(at.x) < 1 && std::abs(at.z - 320) < 1)
        << "a stand-in for the terrain";
  }
}

}  // namespace
}  // namespace desktop
