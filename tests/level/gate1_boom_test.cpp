// The bomb gate: the player's arrival brings the bomb out; once its hit points are gone one pair
// of waits opens the gate after 0.1 s and takes the bomb away 1.5 s after the blast.
#include "level/gate1_boom.h"

#include "level_fixture.h"
#include "platform/character_kit/explosive.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/widgets/animator.h"

using namespace game;

namespace level_test {
namespace {

class Gate1BoomTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(3);
    boom = &object("Bomb", false);
    charge = &boom->addComponent<kit::Explosive>();
    particlestart = &object("Marker");
    bomb = &object("Gate");
    opening = &bomb->addComponent<engine::Animator>();
    opening->setEnabled(false);
    bombcollider = &object("GateBlock");
    bombcollider->transform().setPosition({0, 0, 10});  // solid: kept off the player's way
    block = &bombcollider->addComponent<engine::BoxCollider>();
    panel = &object("Instructions", false);
    door = &object("DoorText", false);
    popup = &object("Popup");
    zone = &volume("GateZone");
    gate = &zone->addComponent<gate1boom>();
    gate->boom = boom;
    gate->particlestart = particlestart;
    gate->bomb = bomb;
    gate->bombcollider = bombcollider;
    gate->instructionpanal = panel;
    gate->instructionpanaltextdoor = door;
    gate->instructionpanalpopup = popup;
    frames(1);
  }

  engine::Object *boom, *particlestart, *bomb, *bombcollider, *panel, *door, *popup, *zone;
  kit::Explosive* charge = nullptr;
  engine::Animator* opening = nullptr;
  engine::BoxCollider* block = nullptr;
  gate1boom* gate = nullptr;
};

TEST_F(Gate1BoomTest, PlayerArrivalShowsTheInstructionsAndTheBomb) {
  enter(body("player"));
  EXPECT_FALSE(boom->activeSelf());
  enter(body());
  EXPECT_TRUE(boom->activeSelf());
  EXPECT_FALSE(particlestart->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(door->activeSelf());
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(Gate1BoomTest, BombWithHitPointsLeftChangesNothing) {
  enter(body());
  charge->ApplyDamage(charge->hitPoints - 1);
  seconds(3);
  EXPECT_TRUE(boom->activeSelf());
  EXPECT_TRUE(block->enabled());
  EXPECT_FALSE(opening->enabled());
}

TEST_F(Gate1BoomTest, BlastOpensTheGateAfterATenthAndRemovesTheBombAfterOneAndAHalf) {
  enter(body());
  charge->ApplyDamage(charge->hitPoints);
  frames(1);
  EXPECT_FALSE(block->enabled());
  EXPECT_FALSE(opening->enabled());
  seconds(0.1f);
  EXPECT_TRUE(opening->enabled());
  EXPECT_FALSE(zone->getComponent<engine::BoxCollider>()->enabled());
  seconds(1.3f);
  EXPECT_TRUE(boom->activeSelf());
  seconds(0.2f);
  EXPECT_FALSE(boom->activeSelf());
}

// The blast starts its waits once, however long its hit points stay gone: nothing piles up, and
// a bomb shown again after the blast stays.
TEST_F(Gate1BoomTest, TheBlastStartsItsTwoWaitsOnce) {
  enter(body());
  const std::size_t before = e.scheduler().activeCount();
  charge->ApplyDamage(charge->hitPoints);
  frames(30);
  EXPECT_EQ(e.scheduler().activeCount(), before + 1) << "WAit_ alone is still waiting";
  seconds(1.6f);
  ASSERT_FALSE(boom->activeSelf());
  EXPECT_EQ(e.scheduler().activeCount(), before);
  boom->setActive(true);
  seconds(3);
  EXPECT_TRUE(boom->activeSelf());
  EXPECT_EQ(e.scheduler().activeCount(), before);
}

}  // namespace
}  // namespace level_test
