// Colliders on scene objects: trigger hooks on both objects at the exact fixed step, the layer
// switch, ray casts that name the object hit, and disabling a collider ending its contacts.
#include "platform/engine/physics_bridge.h"

#include <gtest/gtest.h>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"

using namespace engine;

namespace {

class TriggerLog : public Component {
 public:
  std::vector<std::string> seen;
  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }
  void onCollisionEnter(const Collision& c) override { note("touch", *c.collider); }

 private:
  void note(const char* what, Collider& other) {
    seen.push_back(std::string(what) + " " + other.object().name() + " @" +
                   std::to_string(static_cast<long>(engine().time().fixedTime * 100 + 0.5)));
  }
};

// Walks +x by `speed` metres per fixed step through the physics world.
class Walker : public Component {
 public:
  float speed = 0.1f;
  void fixedUpdate() override { getComponent<CharacterBody>()->move({speed, 0, 0}); }
};

class PhysicsBridgeTest : public ::testing::Test {
 protected:
  PhysicsBridgeTest() {
    e.setFixedDeltaTime(0.01f);
    Object& zone = e.createObject("Zone");
    zone.addComponent<BoxCollider>().isTrigger = true;  // x in [-0.5, 0.5]
    zoneLog = &zone.addComponent<TriggerLog>();
    Object& p = e.createObject("Player");
    p.setActive(false);  // bodies take their shape when enabled, as scene data is applied first
    p.setTag("Player");
    p.transform().setLocalPosition({-2, 0, 0});
    auto& body = p.addComponent<CharacterBody>();
    body.radius = 0.2f;
    body.height = 0.8f;
    walker = &p.addComponent<Walker>();
    playerLog = &p.addComponent<TriggerLog>();
    p.setActive(true);
  }
  Engine e;
  TriggerLog* zoneLog;
  TriggerLog* playerLog;
  Walker* walker;
};

TEST_F(PhysicsBridgeTest, BodyWalkingThroughAVolumeEntersAndLeavesAtTheExactSteps) {
  // Front edge at -2 + 0.2 + 0.1 k reaches -0.5 at step 13; the back edge leaves 0.5 after step 27.
  for (int i = 0; i < 40; ++i) e.step(0.01f);
  EXPECT_EQ(zoneLog->seen, (std::vector<std::string>{"enter Player @13", "exit Player @28"}));
  EXPECT_EQ(playerLog->seen, (std::vector<std::string>{"enter Zone @13", "exit Zone @28"}));
}

TEST_F(PhysicsBridgeTest, IgnoredLayerPairSetsOffNothing) {
  e.find("Zone")->setLayer(8);
  e.find("Player")->setLayer(12);
  e.physicsBridge().ignoreLayerCollision(8, 12);
  for (int i = 0; i < 40; ++i) e.step(0.01f);
  EXPECT_TRUE(zoneLog->seen.empty());
  EXPECT_FALSE(e.physicsBridge().layersCollide(12, 8));
}

TEST_F(PhysicsBridgeTest, DisablingTheVolumeEndsTheContactAndNoHookRunsWhileDisabled) {
  for (int i = 0; i < 15; ++i) e.step(0.01f);
  ASSERT_EQ(zoneLog->seen.size(), 1u);
  e.find("Zone")->getComponent<BoxCollider>()->setEnabled(false);
  for (int i = 0; i < 25; ++i) e.step(0.01f);
  EXPECT_EQ(playerLog->seen.size(), 2u);
  EXPECT_EQ(playerLog->seen.back().substr(0, 9), "exit Zone");
}

TEST_F(PhysicsBridgeTest, RayCastNamesTheObjectItHitsAndHonoursTheMask) {
  Object& wall = e.createObject("Wall");
  wall.transform().setLocalPosition({0, 0, 5});
  wall.setLayer(3);
  wall.addComponent<BoxCollider>();
  auto hit = e.physicsBridge().raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object(), &wall);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3);
  EXPECT_FALSE(e.physicsBridge().raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 4));
  EXPECT_FALSE(e.physicsBridge().raycast({0, 0, 0}, {0, 0, 1}, 4, 1u << 3)) << "out of reach";
}

TEST_F(PhysicsBridgeTest, NoFixedStepsAndNoContactsWhileTimeStandsStill) {
  e.setTimeScale(0);
  for (int i = 0; i < 40; ++i) e.step(0.01f);
  EXPECT_TRUE(zoneLog->seen.empty());
  EXPECT_NEAR(e.find("Player")->transform().position().x, -2, 1e-5);
}

// A solid zone inside the character's capsule (a head) blocks neither the walk nor sets off
// contacts, whether it joined the character or was there when the body came; dropped, it is
// in the way like any other collider.
TEST_F(PhysicsBridgeTest, ACharacterIsNotBlockedByWhatItCarriesOnlyByWhatItDropped) {
  Object& player = *e.find("Player");
  for (bool beforeBody : {false, true}) {
    SCOPED_TRACE(beforeBody ? "there before the body" : "joined the character");
    player.transform().setLocalPosition({-2, 0, 0});
    Object& head = e.createObject("Head", &player);
    head.setActive(false);
    head.transform().setLocalPosition({0, 0.1f, 0});
    head.addComponent<SphereCollider>().radius = 0.15f;
    auto* log = &head.addComponent<TriggerLog>();
    head.setActive(true);
    if (beforeBody) {
      player.setActive(false);
      player.setActive(true);
    }
    for (int i = 0; i < 10; ++i) e.step(0.01f);
    EXPECT_NEAR(player.transform().position().x, -1, 1e-4);
    EXPECT_NEAR(player.transform().position().y, 0, 1e-4);
    EXPECT_TRUE(log->seen.empty());
    // Left 0.6 m ahead: the capsule (0.2) stops a skin short of the sphere (0.15).
    walker->speed = 0;
    head.transform().setLocalPosition({0.6f, 0.1f, 0});
    e.step(0.01f);  // the world has the carried head's new pose after a step
    head.setParent(nullptr);
    walker->speed = 0.1f;
    for (int i = 0; i < 10; ++i) e.step(0.01f);
    EXPECT_NEAR(player.transform().position().x, -1 + 0.6f - 0.35f, 0.01f);
    e.destroy(&head);
    e.step(0.01f);
  }
}

}  // namespace

// The world reports a removed body's exits on the next step; by then the collider behind it
// may be gone with its object, and nobody may be told about it.
TEST_F(PhysicsBridgeTest, DestroyingABodyInsideAVolumeReportsNoExitOfTheDeadCollider) {
  for (int i = 0; i < 15; ++i) e.step(0.01f);
  ASSERT_EQ(zoneLog->seen.size(), 1u);
  e.destroy(e.find("Player"));
  for (int i = 0; i < 5; ++i) e.step(0.01f);
  EXPECT_EQ(zoneLog->seen.size(), 1u);
}
