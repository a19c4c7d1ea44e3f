// The level's cover: spots along the sides of static colliders tall enough to hide behind, the
// authored ones, and the search for a free spot that a ray shows shielded from a threat.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/character_kit/cover_map.h"
#include "platform/character_kit/cover_point.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"

namespace {

constexpr int kSolid = -10273;  // all layers but UI, player and characters

class CoverMapTest : public ::testing::Test {
 protected:
  engine::Object& box(const char* name, engine::Vec3 at, engine::Vec3 size, int layer = 0) {
    engine::Object& o = e.createObject(name);
    o.setActive(false);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>().size = size;
    o.setActive(true);
    return o;
  }
  int count(bool low) const {
    int n = 0;
    for (int i = 0; i < map.size(); ++i) n += map.spot(i).low() == low;
    return n;
  }
  engine::Engine e;
  kit::CoverMap map;
};

TEST_F(CoverMapTest, SpotsStandAlongTheSidesOfWhatIsTallEnoughToHideBehind) {
  box("Crate", {0, 0.5f, 0}, {1, 1, 1});        // low: one spot a side
  box("Wall", {20, 1.5f, 0}, {4.5f, 3, 0.4f});  // tall: three a long side, none at its ends
  box("Kerb", {40, 0.25f, 0}, {3, 0.5f, 3});    // too low to hide anyone
  box("Body", {60, 1, 0}, {1, 2, 1}).addComponent<engine::Rigidbody>();  // it moves
  box("Ghost", {80, 1, 0}, {1, 2, 1}, 13);                               // on the characters' layer
  box("Zone", {100, 1, 0}, {2, 2, 2}).getComponent<engine::BoxCollider>()->isTrigger = true;
  map.build(e, kSolid);
  EXPECT_EQ(map.size(), 4 + 6);
  EXPECT_EQ(count(true), 4);
  EXPECT_EQ(count(false), 6);
  for (int i = 0; i < map.size(); ++i) {
    const kit::CoverMap::Spot& s = map.spot(i);
    if (s.low()) {
      EXPECT_EQ(s.peek, s.at) << "over low cover it stands up to fire";
      EXPECT_NEAR(std::fabs(s.at.x) + std::fabs(s.at.z), 0.5f + kit::CoverMap::kStandOff, 1e-4f);
    } else {
      EXPECT_NEAR(std::fabs(s.at.z), 0.2f + kit::CoverMap::kStandOff, 1e-4f);
      EXPECT_GT(std::fabs(s.peek.x - 20), 2.25f) << "it steps out past the wall's end";
    }
  }
}

TEST_F(CoverMapTest, TheSpotFoundIsFreeAndShieldedFromTheThreat) {
  box("Wall", {0, 1, 0}, {3, 2, 0.5f});
  map.build(e, kSolid);
  const engine::Vec3 threat{0, 1.6f, 15};               // north of the wall
  kit::NPCAI* a = reinterpret_cast<kit::NPCAI*>(0x10);  // holders are only compared
  kit::NPCAI* b = reinterpret_cast<kit::NPCAI*>(0x20);
  const int first = map.find(e, {0, 0, 2}, threat, 10, 4, kSolid, a);
  ASSERT_GE(first, 0);
  EXPECT_LT(map.spot(first).at.z, 0) << "the wall's far side from the threat";
  EXPECT_TRUE(map.shields(e, first, threat, kSolid));
  map.take(first, a);
  const int second = map.find(e, {0, 0, 2}, threat, 10, 4, kSolid, b);
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first) << "a taken spot is another's";
  EXPECT_EQ(map.find(e, {0, 0, 2}, threat, 10, 4, kSolid, a), first) << "its own is free to it";
  // Seen from the west along the wall, the south side hides nobody.
  EXPECT_FALSE(map.shields(e, first, {-15, 1.6f, -0.8f}, kSolid));
  EXPECT_EQ(map.find(e, {0, 0, 2}, threat, 1, 4, kSolid, b), -1) << "none within a metre";
  map.release(a);
  EXPECT_EQ(map.find(e, {0, 0, -2}, threat, 10, 4, kSolid, b), first);
  // A radius from bad scene data searches a bounded round.
  EXPECT_GE(map.find(e, {0, 0, 2}, threat, 1e30f, 4, kSolid, b), 0);
  EXPECT_EQ(map.find(e, {0, 0, 2}, threat, std::nanf(""), 4, kSolid, b), -1);
}

TEST_F(CoverMapTest, AnAuthoredPointFacesWhatShieldsIt) {
  engine::Object& p = e.createObject("Sandbags");
  p.transform().setPosition({5, 0, 5});
  p.transform().setRotation(engine::Quat::euler(0, 90, 0));  // facing +x
  p.addComponent<kit::CoverPoint>().height = 1.2f;
  map.build(e, kSolid);
  ASSERT_EQ(map.size(), 1);
  EXPECT_TRUE(map.spot(0).low());
  EXPECT_NEAR(map.spot(0).normal.x, -1, 1e-4f) << "its shield lies ahead of it";
  EXPECT_EQ(map.find(e, {5, 0, 5}, {-10, 1.6f, 5}, 10, 4, kSolid, nullptr), -1)
      << "no good against a threat behind it";
  EXPECT_TRUE(map.problems().empty());
  // One that cannot hide anyone is passed over, and said so by name.
  engine::Object& flat = e.createObject("Flat");
  flat.addComponent<kit::CoverPoint>().height = 0;
  map.build(e, kSolid);
  EXPECT_EQ(map.size(), 1);
  ASSERT_EQ(map.problems().size(), 1u);
  EXPECT_EQ(map.problems()[0], "CoverPoint on 'Flat': height 0.000000 hides nobody; passed over");
}

}  // namespace
