// Which colliders follow their transforms into the physics world: bodies, characters and what
// they carry do; static level geometry does not, until asked. And the main camera, kept between
// searches, still notices a camera switched off or a tag taken away.
#include <gtest/gtest.h>

#include "platform/character_kit/npc_ai.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/widgets/camera.h"

namespace {

using namespace engine;

// The position is set before the collider is added, so a static box enters the physics world where
// the test wants it and needs no sync.
Object& boxAt(Engine& e, const char* name, Vec3 at, Object* parent = nullptr) {
  Object& o = e.createObject(name, parent);
  o.transform().setPosition(at);
  o.addComponent<BoxCollider>();
  return o;
}

// Casts straight down from y = 5 to y = -5 on every layer. The query is not passive: followers
// that moved are synced before the ray, so calling it also empties the list of moved objects.
bool hitsAt(Engine& e, float x) {
  auto h = e.physicsBridge().raycast({x, 5, 0}, {0, -1, 0}, 10, kAllLayers);
  return h.has_value();
}

TEST(PhysicsFollowing, StaticGeometryStaysWhereItWasPlacedUntilSynced) {
  Engine e;
  // Pillars stand from x = 100 on, 3 apart, so none can be met by the rays at 0 and 10.
  for (int i = 0; i < 50; ++i) boxAt(e, "Pillar", {100.0f + i * 3, 0, 0});
  Object& wall = boxAt(e, "Wall", {0, 0, 0});
  e.step(0.02f);
  EXPECT_EQ(e.physicsBridge().followingCount(), 0u) << "nothing is synced per ray or step";
  wall.transform().setPosition({10, 0, 0});
  e.step(0.02f);
  EXPECT_TRUE(hitsAt(e, 0)) << "a static body is not followed";
  e.physicsBridge().syncStatic(wall);
  EXPECT_FALSE(hitsAt(e, 0));
  EXPECT_TRUE(hitsAt(e, 10));
}

TEST(PhysicsFollowing, BodiesCharactersAndWhatTheyCarryFollow) {
  Engine e;
  Object& crate = boxAt(e, "Crate", {0, 0, 0});
  crate.addComponent<Rigidbody>().isKinematic = true;  // added after the collider
  Object& npc = e.createObject("Guard");
  npc.addComponent<kit::NPCAI>();
  Object& head = boxAt(e, "Head", {20, 0, 0}, &npc);
  Object& loose = boxAt(e, "Loose", {40, 0, 0});
  loose.setParent(&npc);  // picked up by something that moves
  // The three are Crate, Head and Loose. The guard that carries two of them does not add to the
  // count.
  EXPECT_EQ(e.physicsBridge().followingCount(), 3u);
  crate.transform().setPosition({5, 0, 0});
  // Only the guard moves, by 1, and its children go along: Head from 20 to 21, Loose from 40 to
  // 41. Loose kept its world position when it was given a parent.
  npc.transform().setPosition({1, 0, 0});
  EXPECT_TRUE(hitsAt(e, 5)) << "synced before the ray";
  EXPECT_TRUE(hitsAt(e, 21));
  EXPECT_TRUE(hitsAt(e, 41));
  EXPECT_FALSE(hitsAt(e, 20));
  (void)head;
}

TEST(PhysicsFollowing, OnlyWhatMovedWaitsForTheNextSync) {
  Engine e;
  Object& npc = e.createObject("Guard");
  npc.addComponent<kit::NPCAI>();
  Object& head = boxAt(e, "Head", {0, 0, 0}, &npc);
  Object& other = e.createObject("Other");
  other.addComponent<kit::NPCAI>();
  boxAt(e, "Shield", {30, 0, 0}, &other);
  hitsAt(e, 0);  // a sync: nothing waits
  EXPECT_EQ(e.physicsBridge().movedCount(), 0u);
  // Writes the pose back unchanged, so only a real difference may put the carried head on the
  // waiting list.
  npc.transform().setLocalPosition(npc.transform().localPosition());
  EXPECT_EQ(e.physicsBridge().movedCount(), 0u) << "an unchanged pose is no move";
  npc.transform().setLocalPosition({10, 0, 0});
  npc.transform().setLocalRotation(Quat::euler(0, 90, 0));
  EXPECT_EQ(e.physicsBridge().movedCount(), 1u) << "once until the sync, however often moved";
  EXPECT_TRUE(hitsAt(e, 10)) << "the carried head went with its parent";
  EXPECT_FALSE(hitsAt(e, 0));
  EXPECT_EQ(e.physicsBridge().movedCount(), 0u);
  head.transform().setLocalScale({3, 1, 1});
  EXPECT_EQ(e.physicsBridge().movedCount(), 1u);
  e.destroy(&head);  // gone before any sync: it leaves the list with it
  e.step(0.02f);
  EXPECT_EQ(e.physicsBridge().movedCount(), 0u);
  EXPECT_FALSE(hitsAt(e, 10));
  EXPECT_TRUE(hitsAt(e, 30));
}

TEST(PhysicsFollowing, LayerChangesOfStaticCollidersReachTheWorld) {
  Engine e;
  Object& wall = boxAt(e, "Wall", {0, 0, 0});
  // This step comes before the layer change, so the wall is already in the world as a static body
  // when its layer switches.
  e.step(0.02f);
  wall.setLayer(7);
  // Mask 1u holds layer 0 alone, the layer the wall has just left; the next ray looks at layer 7
  // alone.
  EXPECT_FALSE(e.physicsBridge().raycast({0, 5, 0}, {0, -1, 0}, 10, 1u).has_value());
  EXPECT_TRUE(e.physicsBridge().raycast({0, 5, 0}, {0, -1, 0}, 10, 1u << 7).has_value());
}

TEST(MainCamera, IsKeptButFollowsSwitchesAndTags) {
  Engine e;
  EXPECT_EQ(Camera::main(e), nullptr);
  Object& a = e.createObject("A");
  a.setTag("MainCamera");
  auto& first = a.addComponent<Camera>();
  Object& b = e.createObject("B");
  auto& second = b.addComponent<Camera>();
  EXPECT_EQ(Camera::main(e), &first);
  // From here each change must undo a remembered answer: the kept camera is switched off, then
  // replaced, then loses its tag, then is destroyed.
  first.setEnabled(false);
  EXPECT_EQ(Camera::main(e), nullptr) << "B is not tagged";
  b.setTag("MainCamera");
  EXPECT_EQ(Camera::main(e), &second);
  first.setEnabled(true);
  b.setTag("Untagged");
  EXPECT_EQ(Camera::main(e), &first);
  e.destroy(&a);
  e.step(0.02f);
  EXPECT_EQ(Camera::main(e), nullptr);
}

}  // namespace
