// The hack zone: five seconds of game time in the zone fill the bar and open the gate; leaving
// early loses everything, and a paused game does not fill it.
#include "level/hack_gate.h"

#include "level_fixture.h"
#include "platform/engine/widgets/animator.h"
#include "platform/engine/widgets/image.h"

using namespace game;

namespace level_test {
namespace {

// The gate's animator starts disabled, so its enabled state alone tells whether the hack zone has
// opened the gate.
class HackGateTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(3);
    gateObject = &object("Gate");
    opening = &gateObject->addComponent<engine::Animator>();
    opening->setEnabled(false);
    wholebar = &object("WholeBar", false);
    bar = &object("Bar", true, wholebar).addComponent<engine::Image>();
    bar->setFillAmount(0);
    zone = &volume("HackZone");
    hack = &zone->addComponent<hackgate>();
    hack->gate = gateObject;
    hack->bar = bar;
    hack->wholebar = wholebar;
    // One frame runs with every reference set before anybody can arrive.
    frames(1);
  }
  bool gateOpened() const { return opening->enabled(); }

  engine::Object *gateObject, *wholebar, *zone;
  engine::Animator* opening = nullptr;
  engine::Image* bar = nullptr;
  hackgate* hack = nullptr;
};

TEST_F(HackGateTest, FiveSecondsInTheZoneOpenTheGate) {
  enter(body());
  EXPECT_TRUE(hack->barbool);
  EXPECT_TRUE(wholebar->activeSelf());
  seconds(2.5f);
  // Half of the five seconds gives 0.5. The two frames spent entering add about 2 / 300 = 0.007,
  // which the tolerance absorbs.
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
  seconds(2.6f);
  EXPECT_TRUE(gateOpened());
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_FALSE(wholebar->activeSelf());
}

TEST_F(HackGateTest, LeavingAt4Point9LosesAllProgressAndReEntryNeedsAFullFiveSeconds) {
  auto& player = body();
  enter(player);
  // Two frames from entering plus 292 here make 294 frames, or 4.9 s, so the bar stands near 0.98
  // and the gate is still shut.
  seconds(4.9f - 2 * kFrame);  // entering took two frames in the zone
  EXPECT_GT(bar->fillAmount(), 0.97f);
  leave(player);
  EXPECT_FALSE(hack->barbool);
  EXPECT_EQ(bar->fillAmount(), 0.0f);
  EXPECT_FALSE(wholebar->activeSelf());
  EXPECT_FALSE(gateOpened());

  enter(player);
  seconds(4.9f - 2 * kFrame);
  EXPECT_FALSE(gateOpened());
  // Twelve more frames bring the second stay to 306, or 5.1 s. Had progress survived the exit, the
  // gate would have opened during the wait before this one.
  seconds(0.2f);
  EXPECT_TRUE(gateOpened());
}

TEST_F(HackGateTest, PausedGameFreezesTheBar) {
  enter(body());
  seconds(1);
  const float filled = bar->fillAmount();
  e.setTimeScale(0);
  seconds(10);
  // Frames keep stepping at time scale zero, so exact equality shows that not even a
  // rounding-sized amount is added.
  EXPECT_EQ(bar->fillAmount(), filled);
  EXPECT_FALSE(gateOpened());
}

TEST_F(HackGateTest, OtherBodiesNeitherFillNorResetTheBar) {
  auto& player = body();
  enter(player);
  seconds(1);
  auto& other = body("Enemy");
  enter(other);
  leave(other);
  EXPECT_TRUE(hack->barbool);
  // The player's own 62 frames give 62 / 300 = 0.207, just over the limit. A reset caused by the
  // other body leaving would drop the bar far below it.
  EXPECT_GT(bar->fillAmount(), 0.2f);
}

}  // namespace
}  // namespace level_test
