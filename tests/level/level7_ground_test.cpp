// Level 7's desert as shipped: the way up the middle crosses dunes of sand (its terrain, not
// boxes), nothing solid stands across it, and someone walking straight up it keeps to the
// ground all the way to the finish.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/terrain.h"

namespace {

using engine::Vec3;

// The solid world only: not pickups (8), the player (11) or the characters (13).
constexpr std::uint32_t kSolid = ~((1u << 8) | (1u << 11) | (1u << 13));

class Level7Ground : public ::testing::Test {
 protected:
  Level7Ground() : e(settings()) {
    engine::installSceneList(e, content);
    if (!e.loadSceneNow("level7")) return;
    // Nobody else moves: the ground is what is being looked at.
    for (const char* group : {"Enemies", "Player", "Gameplay", "Canvas"})
      if (engine::Object* o = e.findByPath(group)) o->setActive(false);
    e.setTimeScale(1);  // the briefing froze it
    if (engine::Object* desert = e.findByPath("World/Desert"))
      terrain = desert->getComponent<engine::Terrain>();
  }
  engine::EngineSettings settings() const {
    engine::EngineSettings s;
    s.contentRoot = content;
    return s;
  }
  const std::string content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  engine::Engine e;
  engine::Terrain* terrain = nullptr;
};

TEST_F(Level7Ground, ThePathCrossesDunesWithNothingAcrossIt) {
  ASSERT_NE(terrain, nullptr);
  float highest = 0, steepest = 0, last = 0;
  for (float z = 1; z <= 628; z += 0.5f) {
    const auto hit = e.physicsBridge().raycast({0, 30, z}, {0, -1, 0}, 60, kSolid);
    ASSERT_TRUE(hit) << "no ground at z = " << z;
    ASSERT_EQ(hit->collider, terrain)
        << hit->object()->name() << " stands across the path at z = " << z;
    highest = std::fmax(highest, hit->point.y);
    if (z > 1) steepest = std::fmax(steepest, std::fabs(hit->point.y - last) / 0.5f);
    last = hit->point.y;
  }
  EXPECT_GT(highest, 0.6f) << "the path should go over dunes, not along a flat floor";
  EXPECT_LT(std::atan(steepest) * 57.3f, 20) << "degrees: a walk, not a climb";
}

// Walks ahead (+z) at 4 m/s under gravity, as the kit's motor does.
class Walker : public engine::Component {
 public:
  float fall = 0;
  void fixedUpdate() override {
    auto* body = getComponent<engine::CharacterBody>();
    const float dt = engine().deltaTime();
    fall += 9.8f * dt;
    body->move({0, -fall * dt, 4 * dt});
    if (body->grounded()) fall = 0;
  }
};

TEST_F(Level7Ground, AWalkStraightUpTheMiddleKeepsToTheGroundToTheFinish) {
  ASSERT_NE(terrain, nullptr);
  engine::Object& w = e.createObject("Walker");
  w.setActive(false);
  w.setLayer(11);
  w.transform().setPosition({0.4f, 1, 2});
  auto& body = w.addComponent<engine::CharacterBody>();
  body.height = 1.8f;
  w.addComponent<Walker>();
  w.setActive(true);
  const float dt = 1.0f / 60;
  for (int i = 0; i < 60 * 160 && w.transform().position().z < 625; ++i) {
    e.step(dt);
    const Vec3 p = w.transform().position();
    const float foot = p.y - 0.9f, ground = terrain->heightAt(p);
    ASSERT_GT(foot, ground - 0.05f) << "sank into the sand at z = " << p.z;
    ASSERT_LT(foot, ground + 0.5f) << "off the ground at z = " << p.z;
  }
  EXPECT_GT(w.transform().position().z, 625) << "stopped by something on the way";
  EXPECT_NEAR(w.transform().position().x, 0.4f, 0.5f) << "pushed aside on the way";
}

}  // namespace
