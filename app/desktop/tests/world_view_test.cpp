/*
 * Tests how the 3D scene becomes flat shapes in window pixels, from the clipping helpers and the
 * projection up to a whole frame. The clipping tests work in camera space, where z runs forward,
 * on points chosen so that the cuts fall on round numbers. The projection is compared with the
 * character kit's own. The frame tests put box colliders around a player who carries the tagged
 * camera, then check which primitives come out, their order and the height of the horizon.
 */
#include "world_view.h"

#include <gtest/gtest.h>

#include "platform/character_kit/camera_control.h"
#include "platform/engine/collider.h"
#include "platform/engine/widgets/camera.h"

namespace desktop {
namespace {

using engine::Vec3;

// A point is kept when its z minus 0.1 is not negative, so the plane lies 0.1 in front of the eye.
const ClipPlane kNear{{0, 0, 1}, -0.1f};

TEST(ClipSegment, KeepsOnlyThePartInFrontOfTheNearPlane) {
  struct Case {
    Vec3 a, b;
    bool kept;
    Vec3 ka, kb;
  };
  // In the second row z runs from -0.9 to 1.1 and meets 0.1 halfway, so x is cut at 1. The third
  // row is the same cut at the other end, which shows that the order of the ends is kept.
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 5}, true, {0, 0, 1}, {1, 0, 5}},               // wholly in front
      {{0, 0, -0.9f}, {2, 0, 1.1f}, true, {1, 0, 0.1f}, {2, 0, 1.1f}},  // a behind
      {{0, 2, 1.1f}, {0, 0, -0.9f}, true, {0, 2, 1.1f}, {0, 1, 0.1f}},  // b behind
      {{0, 0, -1}, {3, 0, 0.05f}, false, {}, {}},                       // wholly behind
  };
  for (const Case& c : cases) {
    auto got = clipSegment(c.a, c.b, kNear);
    ASSERT_EQ(got.has_value(), c.kept);
    // A dropped segment has no ends to compare.
    if (!got) continue;
    EXPECT_NEAR(got->first.x, c.ka.x, 1e-5f);
    EXPECT_NEAR(got->first.y, c.ka.y, 1e-5f);
    EXPECT_NEAR(got->first.z, c.ka.z, 1e-5f);
    EXPECT_NEAR(got->second.x, c.kb.x, 1e-5f);
    EXPECT_NEAR(got->second.y, c.kb.y, 1e-5f);
    EXPECT_NEAR(got->second.z, c.kb.z, 1e-5f);
  }
}

TEST(ClipPolygon, CutsAQuadAcrossTheNearPlane) {
  // A floor square under the camera, half of it behind.
  const std::vector<Vec3> quad{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
  std::vector<Vec3> cut = clipPolygon(quad, kNear);
  // The two corners in front stay and the two edges that cross the plane add one point each,
  // making four.
  ASSERT_EQ(cut.size(), 4u);
  for (const Vec3& v : cut) EXPECT_GE(v.z, 0.1f - 1e-5f);
  EXPECT_TRUE(clipPolygon({{0, 0, -1}, {1, 0, -1}, {1, 1, -2}}, kNear).empty());
  // Only a sliver in front still makes a triangle.
  EXPECT_EQ(clipPolygon({{0, 0, -1}, {1, 0, -1}, {0.5f, 1, 0.2f}}, kNear).size(), 3u);
}

TEST(ViewCamera, ProjectsLikeTheKitsScreenPointWithYDown) {
  engine::Engine e;
  engine::Object& o = e.createObject("Cam");
  o.transform().localPosition = {1, 2, 3};
  o.transform().localRotation = engine::Quat::euler(10, 30, 0);
  auto& camera = o.addComponent<engine::Camera>();
  camera.fieldOfView = 70;
  // The field of view must repeat the component's 70, or the two projections could not agree.
  const ViewCamera cam{
      o.transform().position(), o.transform().rotation(), 70, 0.1f, 1000, 1280, 720};
  for (const Vec3& p : {Vec3{1, 2, 13}, Vec3{5, 0, 20}, Vec3{-4, 6, 8}}) {
    const Vec3 kit = kit::worldToScreenPoint(camera, p, 1280, 720);
    const engine::Vec2 ours = cam.project(cam.toCamera(p));
    EXPECT_NEAR(ours.x, kit.x, 1e-2f);
    // The kit's screen y runs up from the bottom, so it is turned over before comparing.
    EXPECT_NEAR(ours.y, 720 - kit.y, 1e-2f);
  }
}

class WorldViewTest : public ::testing::Test {
 protected:
  // The camera sits 1.6 above the player's origin, which is why the boxes below are placed at y
  // 1.6 to be level with the eye. The player has a body of its own so that a test can see that it
  // is not drawn.
  WorldViewTest() {
    engine::Object& player = e.createObject("Player");
    player.addComponent<engine::CharacterBody>();
    engine::Object& cam = e.createObject("MainCamera", &player);
    cam.setTag("MainCamera");
    cam.transform().localPosition = {0, 1.6f, 0};
    cam.addComponent<engine::Camera>();
  }
  engine::Object& box(const char* name, Vec3 at, bool trigger = false) {
    engine::Object& o = e.createObject(name);
    o.transform().localPosition = at;
    o.addComponent<engine::BoxCollider>().isTrigger = trigger;
    return o;
  }
  engine::Engine e;
};

TEST_F(WorldViewTest, NoCameraNoWorld) {
  // A separate engine, since the fixture's own already holds a camera.
  engine::Engine bare;
  bare.createObject("Wall").addComponent<engine::BoxCollider>();
  WorldFrame f = buildWorldView(bare, 1280, 720);
  EXPECT_FALSE(f.hasCamera);
  EXPECT_TRUE(f.prims.empty());
}

TEST_F(WorldViewTest, ASolidBoxAheadIsShadedFacesAroundTheCentreAndNotTheViewersBody) {
  box("Wall", {0, 1.6f, 10});
  WorldFrame f = buildWorldView(e, 1280, 720);
  ASSERT_TRUE(f.hasCamera);
  EXPECT_NEAR(f.horizonY, 360, 0.5f);
  // Only the face towards the camera: the others face away or are edge-on.
  ASSERT_EQ(f.prims.size(), 1u);
  const WorldPrim& p = f.prims[0];
  EXPECT_TRUE(p.filled);
  for (const engine::Vec2& v : p.points) {
    EXPECT_NEAR(v.x, 640, 80);
    EXPECT_NEAR(v.y, 360, 80);
  }
}

TEST_F(WorldViewTest, BoxesBehindOrPastTheFarClipAreLeftOut) {
  box("Behind", {0, 1.6f, -10});
  box("TooFar", {0, 1.6f, 5000});
  EXPECT_TRUE(buildWorldView(e, 1280, 720).prims.empty());
}

TEST_F(WorldViewTest, TriggersAreWireInTheirOwnColourAndPaintingGoesFarToNear) {
  box("Zone", {0, 1.6f, 6}, true);
  box("Far", {3, 1.6f, 30});
  WorldFrame f = buildWorldView(e, 1280, 720);
  ASSERT_FALSE(f.prims.empty());
  int lines = 0;
  for (const WorldPrim& p : f.prims) {
    if (p.filled) continue;
    ++lines;
    EXPECT_EQ(p.color, colorOf(WorldRole::Trigger));
    EXPECT_EQ(p.points.size(), 2u);
  }
  // A box has 12 edges, and a trigger shows them all, including those at the back. The whole box
  // is ahead of the camera, so clipping removes none.
  EXPECT_EQ(lines, 12);
  // Nearer shapes must be painted later to cover farther ones, so depth may never rise along the
  // list.
  for (std::size_t i = 1; i < f.prims.size(); ++i)
    EXPECT_GE(f.prims[i - 1].depth, f.prims[i].depth);
  EXPECT_TRUE(f.prims.front().filled);  // the far wall goes down first
}

TEST_F(WorldViewTest, LookingDownRaisesTheHorizon) {
  engine::Object* cam = e.findWithTag("MainCamera");
  for (float pitch : {20.0f, -20.0f}) {
    cam->transform().localRotation = engine::Quat::euler(pitch, 0, 0);
    // The direction is read from the camera itself, so the test does not depend on which sign of
    // pitch looks down.
    const bool down = cam->transform().forward().y < 0;
    const float h = buildWorldView(e, 1280, 720).horizonY;
    if (down) {
      // Window y runs down, so a raised horizon has a smaller y than the middle at 360.
      EXPECT_LT(h, 360) << pitch;
    } else {
      EXPECT_GT(h, 360) << pitch;
    }
  }
}

}  // namespace
}  // namespace desktop
