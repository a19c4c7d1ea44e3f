// A gate opens when its opening animation is switched on: its solid colliders stop blocking at
// once (its trigger stays), and it rises over its opening time of game time, then stays up.
#include "platform/character_kit/door.h"

#include <gtest/gtest.h>

#include "platform/engine/collider.h"
#include "platform/engine/widgets/animator.h"

namespace {

struct DoorFixture : ::testing::Test {
  engine::Engine e;
  engine::Object& gate = e.createObject("Gate");
  engine::Animator& animator = gate.addComponent<engine::Animator>();
  engine::BoxCollider& solid = gate.addComponent<engine::BoxCollider>();
  engine::BoxCollider& trigger = gate.addComponent<engine::BoxCollider>();
  kit::Door& door = gate.addComponent<kit::Door>();

  DoorFixture() {
    animator.setEnabled(false);
    trigger.isTrigger = true;
    door.openHeight = 4;
    door.openTime = 1;
    gate.transform().setLocalPosition({0, 2, 10});
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5f); ++i) e.step(0.02f);
  }
};

TEST_F(DoorFixture, StaysShutUntilTheAnimationIsSwitchedOn) {
  seconds(1);
  EXPECT_FALSE(door.open);
  EXPECT_TRUE(solid.enabled());
  EXPECT_FLOAT_EQ(gate.transform().localPosition().y, 2);
}

TEST_F(DoorFixture, OpensAtOnceAndRisesOverItsTime) {
  e.step(0.02f);
  animator.setEnabled(true);
  e.step(0.02f);
  EXPECT_TRUE(door.open);
  EXPECT_FALSE(solid.enabled());
  EXPECT_TRUE(trigger.enabled());
  seconds(0.48f);
  EXPECT_NEAR(gate.transform().localPosition().y, 4, 0.1);
  seconds(1);
  EXPECT_FLOAT_EQ(gate.transform().localPosition().y, 6) << "up by openHeight, and no further";
}

TEST_F(DoorFixture, HoldsStillWhileTheGameIsFrozen) {
  EXPECT_TRUE(engine::callOperation(door, "Open", {}));
  e.setTimeScale(0);
  seconds(1);
  EXPECT_TRUE(door.open);
  EXPECT_FLOAT_EQ(gate.transform().localPosition().y, 2);
}

}  // namespace
