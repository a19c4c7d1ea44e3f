// The templates levels are dressed with: each placed at a point stands on the ground there (its
// lowest solid part at the point's height, nothing of it below), is solid somewhere and seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/visual/mesh_renderer.h"

namespace {

using engine::Vec3;

// Places each template at height 2 in a scene of its own and compares the lowest points of its
// solid and its visible parts with that height. Colliders and meshes are reduced to boxes whose
// corner heights addBox() feeds into one Extent each. An Extent starts with lowest above highest,
// so one that received nothing fails the test's lowest-below-highest checks.
struct Extent {
  float lowest = 1e9f, highest = -1e9f;
  void add(float y) {
    lowest = std::fmin(lowest, y);
    highest = std::fmax(highest, y);
  }
};

// The heights of a box's eight corners, `half` and `centre` in the object's scaled frame.
void addBox(Extent& e, const engine::Transform& t, const Vec3& centre, const Vec3& half,
            const engine::Quat& turn = engine::Quat::identity()) {
  // The three low bits of i pick the signs: i = 5 gives +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                      (i & 4) ? half.z : -half.z};
    // The turn acts about the box's own centre, before the object's rotation. Scale is not applied
    // here, so callers must pass scaled values.
    e.add((t.position() + t.rotation() * (centre + turn * corner)).y);
  }
}

class DressingTemplates : public ::testing::TestWithParam<const char*> {};

TEST_P(DressingTemplates, StandOnTheGroundWhereTheyArePlaced) {
  const std::string content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  engine::EngineSettings s;
  s.contentRoot = content;
  engine::Engine e(s);
  const std::string text = std::string(R"({"objects": [{"instance": ")") + GetParam() +
                           R"(", "name": "Placed", "transform": {"position": [3, 2, -4]}}]})";
  // The builder captures text and content by reference, so both must outlive the load.
  e.addScene("probe", [&](engine::Engine& en) {
    engine::buildSceneFromText(en, text, "probe.json", content);
  });
  ASSERT_TRUE(e.loadSceneNow("probe"));
  engine::Object* root = e.findByPath("Placed");
  ASSERT_NE(root, nullptr);
  Extent solid, seen;
  for (auto* c : root->getComponentsInChildren<engine::Collider>(true)) {
    // Triggers do not block anything, so they do not count as ground contact.
    if (c->isTrigger) continue;
    const engine::ShapeDesc shape = c->shape();
    Vec3 half = shape.halfExtents;
    // A capsule becomes its enclosing box: radius 0.5 and height 2 give half extents 0.5, 1, 0.5.
    if (shape.kind == engine::ShapeKind::Capsule)
      half = {shape.radius, shape.height * 0.5f, shape.radius};
    if (shape.kind == engine::ShapeKind::Sphere) half = {shape.radius, shape.radius, shape.radius};
    addBox(solid, c->transform(), shape.center, half);
  }
  for (auto* m : root->getComponentsInChildren<engine::MeshRenderer>(true)) {
    // Mesh centre and size are unscaled and size is a full length: size 3 at scale 2 gives a half
    // extent of 3.
    const Vec3 k = m->transform().lossyScale();
    addBox(seen, m->transform(), {m->center.x * k.x, m->center.y * k.y, m->center.z * k.z},
           {m->size.x * k.x * 0.5f, m->size.y * k.y * 0.5f, m->size.z * k.z * 0.5f},
           engine::Quat::euler(m->rotation.x, m->rotation.y, m->rotation.z));
  }
  ASSERT_LT(solid.lowest, solid.highest) << "nothing solid";
  ASSERT_LT(seen.lowest, seen.highest) << "nothing seen";
  EXPECT_NEAR(solid.lowest, 2, 0.06f) << "its solid parts should start at the ground";
  // Only a lower bound, as visible parts may start above the ground while solid ones must start
  // within 0.06 of it.
  EXPECT_GT(seen.lowest, 2 - 0.06f) << "part of it is under the ground";
}

// The test runs once for each name, so a new template is covered only when it is added here.
INSTANTIATE_TEST_SUITE_P(Shipped, DressingTemplates,
                         ::testing::Values("Barricade", "FenceRun", "WallGate", "House",
                                           "WatchTower", "Tent", "LampPost", "Campfire", "Tree"));

}  // namespace
