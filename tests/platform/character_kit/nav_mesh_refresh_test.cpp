// Revealed geometry joins the navmesh: the walls below the refreshing object count, though they
// become active after it; their tiles are built over the frames after.
#include "platform/character_kit/nav_mesh_refresh.h"

#include <gtest/gtest.h>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/navigation.h"

namespace {

using engine::Vec3;

// `at` is the centre of the box: the Floor at y -0.5 and 1 high has its top at y 0, and the Wall
// stands on it up to y 2.
engine::Object& box(engine::Engine& e, const char* name, Vec3 at, Vec3 size,
                    engine::Object* parent = nullptr) {
  engine::Object& o = e.createObject(name, parent);
  o.transform().setPosition(at);
  o.addComponent<engine::BoxCollider>().size = size;
  return o;
}

TEST(NavMeshRefresh, RevealedWallsBelowItBlockTheWay) {
  engine::Engine e;
  box(e, "Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine::Object& house = e.createObject("House");
  // Switched off before the wall is added below it, so the first mesh is built from the floor
  // alone.
  house.setActive(false);
  auto& refresh = house.addComponent<kit::NavMeshRefresh>();
  box(e, "Wall", {0, 1, 0}, {0.5f, 2, 12}, &house);
  e.navigation().rebuild();
  e.step(1.0f / 60);
  ASSERT_TRUE(e.navigation().walkableLine({-3, 0, 0}, {3, 0, 0})) << "hidden: no wall yet";
  EXPECT_EQ(refresh.rebuilds, 0);

  house.setActive(true);
  e.step(1.0f / 60);
  EXPECT_EQ(refresh.rebuilds, 1);
  // Ten frames at most; the assertion after the loop tells a finished refresh from one that ran
  // out of frames.
  for (int i = 0; i < 10 && e.navigation().refreshing(); ++i) e.step(1.0f / 60);
  ASSERT_FALSE(e.navigation().refreshing());
  EXPECT_FALSE(e.navigation().walkableLine({-3, 0, 0}, {3, 0, 0})) << "the wall is in the way";
  // The wall is 12 long and reaches z = 6, so a crossing at z = 5 still meets it.
  EXPECT_FALSE(e.navigation().walkableLine({-3, 0, 5}, {3, 0, 5})) << "along all its length";
  e.step(1.0f / 60);
  EXPECT_EQ(refresh.rebuilds, 1) << "once a reveal";

  // Off and on with no step between still counts as a second reveal.
  house.setActive(false);
  house.setActive(true);
  e.step(1.0f / 60);
  EXPECT_EQ(refresh.rebuilds, 2);
}

}  // namespace
