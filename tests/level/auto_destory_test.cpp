// The effect clean-up: checks every `delaytime` of game time from activation, switches the
// effect off at the first check that finds it dead, and starts afresh on each activation.
#include "level/auto_destory.h"

#include "level_fixture.h"
#include "platform/engine/widgets/particle_system.h"

using namespace game;

namespace level_test {
namespace {

class AutoDestoryTest : public LevelFixture {
 protected:
  void SetUp() override { loadLevel(3); }

  // An effect that plays 1 s and whose last particles fade 0.2 s later: dead after 1.2 s.
  engine::Object& effect(bool loop = false) {
    engine::Object& o = object("Explosion", false);
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.duration = 1;
    ps.lifetime = 0.2f;
    ps.loop = loop;
    o.addComponent<AutoDestory>();
    return o;
  }
};

TEST_F(AutoDestoryTest, EffectDeadAfter1Point2IsSwitchedOffAtTheThirdCheck) {
  auto& fx = effect();
  fx.setActive(true);
  seconds(1.2f + kFrame);
  EXPECT_FALSE(fx.getComponent<engine::ParticleSystem>()->isAlive());
  seconds(1.5f - 1.2f - 2 * kFrame);
  EXPECT_TRUE(fx.activeSelf());  // dead, but the third check is not due yet
  seconds(2 * kFrame);
  EXPECT_FALSE(fx.activeSelf());
}

TEST_F(AutoDestoryTest, ReactivatedEffectRunsAgainAndIsSwitchedOffAgain) {
  auto& fx = effect();
  fx.setActive(true);
  seconds(2);
  ASSERT_FALSE(fx.activeSelf());
  fx.setActive(true);
  EXPECT_TRUE(fx.getComponent<engine::ParticleSystem>()->isAlive());
  seconds(1.4f);
  EXPECT_TRUE(fx.activeSelf());
  seconds(0.2f);
  EXPECT_FALSE(fx.activeSelf());
}

TEST_F(AutoDestoryTest, NoCheckComesDueInAFrozenGame) {
  auto& fx = effect();
  fx.setActive(true);
  seconds(1.4f);
  e.setTimeScale(0);
  seconds(10);
  EXPECT_TRUE(fx.activeSelf());
  e.setTimeScale(1);
  seconds(0.2f);
  EXPECT_FALSE(fx.activeSelf());
}

TEST_F(AutoDestoryTest, DelayIsReadAnewBeforeEachWait) {
  auto& fx = effect();
  fx.getComponent<AutoDestory>()->delaytime = 3;
  fx.setActive(true);
  frames(1);
  fx.getComponent<AutoDestory>()->delaytime = 0.1f;  // the first wait is already 3 s long
  seconds(2.9f);
  EXPECT_TRUE(fx.activeSelf());
  seconds(0.2f);
  EXPECT_FALSE(fx.activeSelf());
}

TEST_F(AutoDestoryTest, LoopingEffectsAndObjectsWithoutOneStayOn) {
  auto& looping = effect(true);
  looping.setActive(true);
  auto& bare = object("Bare", false);
  bare.addComponent<AutoDestory>();
  bare.setActive(true);
  seconds(5);
  EXPECT_TRUE(looping.activeSelf());
  EXPECT_TRUE(bare.activeSelf());
}

}  // namespace
}  // namespace level_test
