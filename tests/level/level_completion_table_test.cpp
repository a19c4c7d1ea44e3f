// The three ways of winning a level side by side: when each freezes the game, which advert
// placement it asks for and when, and how often the win is logged.
#include <functional>

#include "level/car_finish_line.h"
#include "level/final_collider.h"
#include "level/final_finish_point.h"
#include "level_fixture.h"

using namespace game;

namespace level_test {
namespace {

class LevelCompletionTable;

struct WinRow {
  const char* name;
  // Builds the component with its panels and wins the level in the frame it returns.
  std::function<void(LevelCompletionTable&)> win;
  float frozenAfterHalfSecond;  // time scale half a second after the win
  int placement;
  std::size_t advertsAfterTwoSeconds;  // with the game left as the component leaves it
};

class LevelCompletionTable : public LevelFixture, public ::testing::WithParamInterface<WinRow> {
 public:
  engine::Object& make(const std::string& name, bool active = true) { return object(name, active); }
  engine::Object& makeVolume() { return volume("Volume"); }
  engine::Object& makeBody() { return body(); }
  void arrive(engine::Object& who) { enter(who); }
  void nextFrame() { frames(1); }
};

void winAtFinishPoint(LevelCompletionTable& t) {
  auto& c = t.makeVolume().addComponent<finalfinishpoint>();
  c.cleared = &t.make("Cleared", false);
  c.onscreen = &t.make("OnScreen");
  t.arrive(t.makeBody());
}

void winAtCarLine(LevelCompletionTable& t) {
  auto& c = t.makeVolume().addComponent<carfinishline>();
  c.cleared = &t.make("Cleared", false);
  c.onscreen = &t.make("OnScreen");
  c.car = &t.make("Car");
  c.scripts = &t.make("Scripts");
  t.arrive(t.makeBody());
}

void winByEmptyGroup(LevelCompletionTable& t) {
  auto& c = t.make("Final").addComponent<finalcollider>();
  c.zombies = &t.make("Zombies");
  c.levelcleared = &t.make("Cleared", false);
  c.onscreen = &t.make("OnScreen");
  c.scripts = &t.make("Scripts");
  t.nextFrame();
}

TEST_P(LevelCompletionTable, FreezeAdvertAndEvent) {
  const WinRow& row = GetParam();
  loadLevel(5);
  row.win(*this);
  seconds(0.5f);
  EXPECT_EQ(e.timeScale(), row.frozenAfterHalfSecond);
  EXPECT_EQ(count("ad.interstitial"), 0u);
  seconds(1.5f);
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(interstitials(row.placement), row.advertsAfterTwoSeconds);
  EXPECT_EQ(count("ad.interstitial"), row.advertsAfterTwoSeconds);
  EXPECT_EQ(analyticsLog(), std::vector<std::string>{"Completed Level5"});
}

INSTANTIATE_TEST_SUITE_P(Parts, LevelCompletionTable,
                         ::testing::Values(WinRow{"finalfinishpoint", winAtFinishPoint, 1.0f, 5, 1},
                                           WinRow{"carfinishline", winAtCarLine, 0.0f, 4, 0},
                                           WinRow{"finalcollider", winByEmptyGroup, 1.0f, 5, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace level_test
