#include "draw_list.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace desktop {
namespace {

glm::mat4 boxAt(glm::vec3 at, glm::vec3 size) {
  return glm::scale(glm::translate(glm::mat4(1), at), size);
}

// A camera at the origin looking along +z, as the scene view builds it.
glm::mat4 lookingAhead() {
  return projectionMatrix(60, 16.0f / 9, 0.1f, 500) *
         viewMatrix({0, 0, 0}, engine::Quat::identity());
}

DrawItem item(glm::mat4 transform, Shape shape = Shape::Box) {
  DrawItem d;
  d.shape = shape;
  d.transform = transform;
  return d;
}

LightSource point(glm::vec3 at, float range) {
  LightSource l;
  l.position = at;
  l.range = range;
  return l;
}

TEST(DrawList, BoundsHoldEveryCornerHoweverTurnedOrSheared) {
  const glm::mat4 turned = glm::rotate(boxAt({3, 1, 2}, {4, 1, 2}), 0.7f, {0.3f, 1, 0.2f});
  const glm::mat4 sheared = glm::rotate(glm::scale(glm::mat4(1), {5, 1, 1}), 0.6f, {0, 1, 0}) *
                            glm::scale(glm::mat4(1), {1, 1, 3});
  for (const glm::mat4& m : {boxAt({0, 0, 0}, {2, 2, 2}), turned, sheared}) {
    const Bounds b = boundsOf(m);
    float farthest = 0;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
      farthest = std::max(farthest, glm::length(glm::vec3(m * glm::vec4(corner, 1)) - b.centre));
    }
    EXPECT_NEAR(b.radius, farthest, 1e-4f);  // holds them all, and no more
  }
}

TEST(DrawList, LeavesOutWhatIsWhollyOutOfViewAndSortsNearestFirst) {
  const std::vector<DrawItem> items = {
      item(boxAt({0, 0, 30}, glm::vec3(1))),   // ahead, far
      item(boxAt({0, 0, -5}, glm::vec3(1))),   // behind
      item(boxAt({0, 0, 5}, glm::vec3(1))),    // ahead, near
      item(boxAt({60, 0, 5}, glm::vec3(1))),   // far to the right
      item(boxAt({0, 0, 600}, glm::vec3(1))),  // past the far plane
      item(boxAt({7, 0, 5}, {6, 1, 1})),       // mostly off to the right, an end in view
      item(boxAt({0, 0, 0}, {80, 1, 80})),     // around the camera
  };
  const std::vector<Drawn> drawn = drawList(items, lookingAhead(), {0, 0, 0}, {});
  std::vector<const DrawItem*> seen;
  for (const Drawn& d : drawn) seen.push_back(d.item);
  EXPECT_EQ(seen, (std::vector<const DrawItem*>{&items[6], &items[2], &items[5], &items[0]}));
}

TEST(DrawList, LampsReachWhatIsInRangeAndInsideASpotsCone) {
  LightSource spot = point({0, 5, 0}, 20);
  spot.direction = {0, -1, 0};
  spot.cosHalfAngle = std::cos(glm::radians(20.0f));
  struct Case {
    const char* what;
    LightSource light;
    Bounds bounds;
    bool reached;
  };
  const Case cases[] = {
      {"point, in range", point({0, 0, 0}, 10), {{0, 0, 9}, 0.5f}, true},
      {"point, out of range", point({0, 0, 0}, 10), {{0, 0, 11}, 0.5f}, false},
      {"point, range meets the edge", point({0, 0, 0}, 10), {{0, 0, 10.4f}, 0.5f}, true},
      {"spot, below it", spot, {{0, 0, 0}, 0.5f}, true},
      {"spot, above it", spot, {{0, 10, 0}, 0.5f}, false},
      {"spot, beside its cone", spot, {{6, 0, 0}, 0.5f}, false},
      {"spot, big enough to reach into the cone", spot, {{6, 0, 0}, 5}, true},
      {"spot, around the lamp", spot, {{0, 5.2f, 0}, 1}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(reaches(c.light, c.bounds), c.reached) << c.what;
}

TEST(DrawList, SmallThingsTakeLampsPerVertexLargeBoxesComeInPiecesLitPerPixel) {
  std::vector<LightSource> lamps = {point({0, 3, 10}, 8), point({0, 3, 40}, 8)};
  DrawItem glow = item(boxAt({0, 0, 10}, glm::vec3(0.5f)));
  glow.material.unlit = true;
  const std::vector<DrawItem> items = {
      item(boxAt({0, 0, 10}, glm::vec3(1))),  // a crate under the first lamp
      item(boxAt({0, -1, 30}, {20, 1, 60})),  // the floor under both
      item(boxAt({1, 0, 10}, glm::vec3(0.5f)), Shape::Sphere),
      glow,
  };
  const std::vector<Drawn> drawn = drawList(items, lookingAhead(), {0, 0, 0}, lamps);
  float floorVolume = 0;
  int pieces = 0;
  for (const Drawn& d : drawn) {
    if (d.item == &items[0] || d.item == &items[2]) {
      EXPECT_EQ(d.vertexLamps, 1u);
      EXPECT_EQ(d.pixelLamps, 0u);
    } else if (d.item == &items[3]) {
      EXPECT_EQ(d.vertexLamps | d.pixelLamps, 0u);  // lamps do not light a glow
    } else {
      ++pieces;
      EXPECT_EQ(d.vertexLamps, 0u);
      EXPECT_NE(d.pixelLamps, 3u);  // no piece is near both lamps, 30 m apart
      floorVolume += std::abs(glm::determinant(glm::mat3(d.transform)));
      // The piece lies inside the floor, where its place in the floor's unit cube says.
      const glm::vec3 centre = glm::vec3(d.transform[3]);
      const glm::vec3 expected(items[1].transform * glm::vec4(d.pieceOffset, 1));
      EXPECT_NEAR(glm::length(centre - expected), 0, 1e-3f);
      EXPECT_LE(std::abs(d.pieceOffset.z) + d.pieceScale.z / 2, 0.5f + 1e-4f);
    }
  }
  EXPECT_GT(pieces, 1);
  // All the floor is drawn (every piece is in view from here, a metre above it).
  EXPECT_NEAR(floorVolume, 20 * 60, 1e-2f);

  // A plane is cut across only: its pieces stay in its own level, however thick it is scaled.
  const std::vector<DrawItem> ground = {item(boxAt({0, -1, 30}, {20, 12, 60}), Shape::Plane)};
  int planePieces = 0;
  for (const Drawn& d : drawList(ground, lookingAhead(), {0, 0, 0}, lamps)) {
    ++planePieces;
    EXPECT_EQ(d.pieceOffset.y, 0);
    EXPECT_NEAR(d.transform[3].y, -1, 1e-5f);
  }
  EXPECT_GT(planePieces, 1);
}

TEST(DrawList, AtMostEightLampsTheNearestKept) {
  std::vector<LightSource> lamps;
  for (int i = 0; i < 12; ++i) lamps.push_back(point({0, 0, 10 + 0.1f * static_cast<float>(i)}, 5));
  const std::vector<DrawItem> items = {item(boxAt({0, 0, 10}, glm::vec3(1)))};
  const std::vector<Drawn> drawn = drawList(items, lookingAhead(), {0, 0, 0}, lamps);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].vertexLamps, 0xFFu);
  EXPECT_EQ(vertexLampsOf(meshVariant(drawn[0], false, false)), 8);
}

TEST(DrawList, VariantsAskForWhatTheSurfaceNeeds) {
  DrawItem crate = item(boxAt({0, 0, 5}, glm::vec3(1)));
  DrawItem ball = item(boxAt({0, 0, 5}, glm::vec3(1)), Shape::Sphere);
  DrawItem flash = crate;
  flash.material.unlit = true;
  Drawn d;
  d.item = &crate;
  d.vertexLamps = 0b101;
  d.pixelLamps = 0b10000;
  const int lit = meshVariant(d, true, true);
  EXPECT_EQ(
      lit & (MeshVariant::Textured | MeshVariant::Curved | MeshVariant::Lit | MeshVariant::Fog),
      MeshVariant::Textured | MeshVariant::Lit | MeshVariant::Fog);
  EXPECT_EQ(vertexLampsOf(lit), 2);
  EXPECT_EQ(pixelLampsOf(lit), 1);
  // A relief is used on a lit, textured, flat face, and nowhere else; the lamps stay as they were.
  const int relief = meshVariant(d, true, true, true);
  EXPECT_EQ(relief, lit | MeshVariant::Relief);
  EXPECT_FALSE(meshVariant(d, false, true, true) & MeshVariant::Relief);
  d.item = &ball;
  EXPECT_TRUE(meshVariant(d, true, false) & MeshVariant::Curved);  // round: chosen per pixel
  EXPECT_FALSE(meshVariant(d, false, false) & MeshVariant::Curved);
  EXPECT_FALSE(meshVariant(d, true, false, true) & MeshVariant::Relief);
  // A model of flat faces (a prop) is textured and given its relief as a box is.
  DrawItem prop = ball;
  prop.model = "models/crate.gltf";
  d.item = &prop;
  EXPECT_TRUE(meshVariant(d, true, false, true) & MeshVariant::Curved);
  EXPECT_EQ(meshVariant(d, true, false, true, true) & (MeshVariant::Curved | MeshVariant::Relief),
            MeshVariant::Relief);
  d.item = &flash;
  EXPECT_EQ(meshVariant(d, false, false), 0);  // unlit: no light, no lamps
  EXPECT_EQ(meshVariant(d, true, false, true) & MeshVariant::Relief, 0);
  d.item = &crate;
  d.vertexLamps = 0xFF;
  d.pixelLamps = 0;
  EXPECT_LT(meshVariant(d, true, true), MeshVariant::Count);
  d.vertexLamps = 0;
  d.pixelLamps = 0xFF;
  EXPECT_LT(meshVariant(d, true, true), MeshVariant::Count);
}

}  // namespace
}  // namespace desktop
