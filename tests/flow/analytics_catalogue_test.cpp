// The whole catalogue of analytics events, one row per moment, each played through the real
// component that logs it in a level at build index 4: nothing is logged before the moment, the
// moment logs exactly its events with their exact texts (page openings shown where they fall),
// and nothing more follows while the scene stays loaded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "flow/controller.h"
#include "flow/game_analy_call.h"
#include "flow/get_unclock_level.h"
#include "level/car_finish_line.h"
#include "level/death_collision.h"
#include "level/final_collider.h"
#include "level/final_finish_point.h"
#include "level/friend_death.h"
#include "level/level_fixture.h"
#include "level/timer.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/settings/build_settings.h"

using namespace game;

namespace {

// Declared ahead because Step takes the fixture by reference and the fixture's base class in turn
// needs Moment, which holds Steps.
class AnalyticsCatalogue;
using Step = std::function<void(AnalyticsCatalogue&)>;

// One row of the catalogue. Both steps get the running fixture, and `name` becomes the end of the
// test's name, so it must be unique and made of characters GoogleTest accepts there.
struct Moment {
  const char* name;
  Step before;                      // everything up to the moment
  Step at;                          // the moment itself
  std::vector<std::string> logged;  // "event|param|value", or "open_url" where a page opens
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's bytes.
void PrintTo(const Moment& m, std::ostream* os) {
  *os << m.name;
}

constexpr int kIndex = 4;

// The using lines make the fixture's helpers public here, because the steps are lambdas outside
// the class and could not call protected members.
class AnalyticsCatalogue : public level_test::LevelFixture,
                           public ::testing::WithParamInterface<Moment> {
 public:
  using LevelFixture::body;
  using LevelFixture::enter;
  using LevelFixture::frames;
  using LevelFixture::object;
  using LevelFixture::seconds;
  using LevelFixture::volume;

  // Flattens the trace into comparable strings, in record order, so a page opening keeps its place
  // among the events. Other kinds of record are skipped. An analytics record must hold all three
  // fields as strings, since each is dereferenced and read without a test.
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& r : e.trace().records()) {
      if (r.kind == "open_url") out.emplace_back("open_url");
      if (r.kind != "analytics") continue;
      out.push_back(std::get<std::string>(*r.find("event")) + "|" +
                    std::get<std::string>(*r.find("param")) + "|" +
                    std::get<std::string>(*r.find("value")));
    }
    return out;
  }
  engine::Engine& engine() { return e; }
  controller& menuController() {
    std::string error;
    // The settings are registered before the controller is added, so they are already in place
    // when the component first runs.
    e.setService(std::make_shared<settings::BuildSettings>(settings::BuildSettings::parse(
        R"({"storePage": "store://game", "developerPage": "store://dev"})", error)));
    return object("Controller").addComponent<controller>();
  }
  // These pointers carry objects from a row's `before` step to its `at` step. GoogleTest builds a
  // new fixture for each test, so they start out null in every row.
  engine::Object* member = nullptr;  // the last member of a watched group
  controller* menu = nullptr;
  GetUnclockLevel* levelSelect = nullptr;
};

TEST_P(AnalyticsCatalogue, EachEventAtItsMomentWithItsExactTexts) {
  loadLevel(kIndex);
  GetParam().before(*this);
  // Catches a component that logs as soon as it is set up, which the later comparison alone would
  // not tell from logging at the right moment.
  EXPECT_EQ(events(), std::vector<std::string>{}) << "before the moment";
  GetParam().at(*this);
  // The whole list is compared, so a missing, extra or reordered event fails.
  EXPECT_EQ(events(), GetParam().logged) << "at the moment";
  // Running on with the cause still in place would expose a component that logs again on later
  // frames.
  frames(120);
  EXPECT_EQ(events(), GetParam().logged) << "once per component and level load";
}

// Gives "Level4". The two strings below are built from it, so it must stay above them: globals in
// one file are initialised in order of definition.
const std::string kTag = "Level" + std::to_string(kIndex);
const std::string kCompleted = "LevelProgression|Completed|" + kTag;
const std::string kFailed = "LevelProgression|Failed|" + kTag;

// A single component logs eight events on its first frame. Adding it must log nothing by itself,
// as the list is checked before that frame is stepped.
Moment standardSet() {
  return {"GameAnalyCallStarts",
          [](AnalyticsCatalogue& t) { t.object("Analytics").addComponent<GameAnalyCall>(); },
          [](AnalyticsCatalogue& t) { t.frames(1); },
          {"LevelProgression|Started|" + kTag, kCompleted, kFailed,
           "LevelDesignEvents|" + kTag + "|: PauseClicked",
           "LevelDesignEvents|" + kTag + "|: NextClicked",
           "MainMenuDesignEvents|" + kTag + "|: PlayClicked",
           "MainMenuDesignEvents|" + kTag + "|: MoreAppsClicked",
           "MainMenuDesignEvents|" + kTag + "|: RateUsClicked"}};
}

// A second after the player reaches the finish point.
Moment finishPoint() {
  // The two waits bracket the one-second delay: after 0.9 nothing may be logged, and at 1.05 the
  // completion must be there. An event that came at once or much later would fail.
  return {"FinishPointReached",
          [](AnalyticsCatalogue& t) {
            auto& c = t.volume("Finish").addComponent<finalfinishpoint>();
            c.cleared = &t.object("Cleared", false);
            t.enter(t.body());
            t.seconds(0.9f);
          },
          [](AnalyticsCatalogue& t) { t.seconds(0.15f); },
          {kCompleted}};
}

Moment finishLine() {
  return {"FinishLineEntered",
          [](AnalyticsCatalogue& t) {
            t.volume("Line").addComponent<carfinishline>();
            // The body exists for two frames without entering the line, which shows that its
            // presence alone logs nothing.
            t.body();
            t.frames(2);
          },
          [](AnalyticsCatalogue& t) { t.enter(*t.engine().findWithTag("Player")); },
          {kCompleted}};
}

// Built like the finish line row, but entering the volume must log a failure. The second step
// looks the body up by its "Player" tag and dereferences the result, so body() has to have made an
// object with that tag.
Moment deathZone() {
  return {"DeathZoneEntered",
          [](AnalyticsCatalogue& t) {
            t.volume("Zone").addComponent<deathcollision>();
            t.body();
            t.frames(2);
          },
          [](AnalyticsCatalogue& t) { t.enter(*t.engine().findWithTag("Player")); },
          {kFailed}};
}

// The group components watch every frame; the outcome is logged once for all those frames.
Moment enemyGroup() {
  return {"EnemyGroupEmptied",
          [](AnalyticsCatalogue& t) {
            auto& c = t.object("Final").addComponent<finalcollider>();
            c.zombies = &t.object("Zombies");
            // The group gets exactly one member, so destroying it later leaves the group empty.
            // The five frames before that show that an occupied group logs nothing.
            t.member = &t.object("Zombie", true, c.zombies.get());
            t.frames(5);
          },
          [](AnalyticsCatalogue& t) {
            t.engine().destroy(t.member);
            // The component sees the empty group on more than one frame, and the expected list
            // still holds one completion.
            t.frames(2);
          },
          {kCompleted}};
}

// The mirror of the enemy group: here losing the last member is a failure, not a completion.
Moment friendGroup() {
  return {"FriendGroupLost",
          [](AnalyticsCatalogue& t) {
            auto& c = t.object("Friends").addComponent<frienddeath>();
            c.friend_ = &t.object("Group");
            t.member = &t.object("Friend", true, c.friend_.get());
            t.frames(5);
          },
          [](AnalyticsCatalogue& t) {
            t.engine().destroy(t.member);
            t.frames(2);
          },
          {kFailed}};
}

Moment timerOut() {
  return {"TimerRanOut",
          [](AnalyticsCatalogue& t) {
            // The limit of 0.5 falls between the two checks, at 0.45 and 0.55, so the failure has
            // to come as the time runs out.
            t.object("Timer").addComponent<timer>().TimeOfLevel = 0.5f;
            t.seconds(0.45f);
          },
          [](AnalyticsCatalogue& t) { t.seconds(0.1f); },
          {kFailed}};
}

// More games logs before the page opens, rate us after it.
Moment moreGames() {
  return {"MoreGamesButton",
          [](AnalyticsCatalogue& t) {
            t.menu = &t.menuController();
            // One frame passes before the button's method is called, so the controller has run and
            // any event it logged by itself would show up in the first check.
            t.frames(1);
          },
          [](AnalyticsCatalogue& t) { t.menu->moregames(); },
          {"MainMenuDesignEvents|" + kTag + "|: MoreAppsClicked", "open_url"}};
}

// Expects the page opening ahead of the event, the reverse of the row above, so swapping the two
// calls in either method would fail its row.
Moment rateUs() {
  return {"RateButton",
          [](AnalyticsCatalogue& t) {
            t.menu = &t.menuController();
            t.frames(1);
          },
          [](AnalyticsCatalogue& t) { t.menu->rateus(); },
          {"open_url", "MainMenuDesignEvents|" + kTag + "|: RateUsClicked"}};
}

// Makes a row for a given count of unlocked levels. The count is captured by value because the
// step runs after this function has returned, and `name` is kept as a pointer, so it must be a
// literal or live as long.
Moment rewardComplete(int levelsUnlocked, std::vector<std::string> logged, const char* name) {
  return {name,
          [levelsUnlocked](AnalyticsCatalogue& t) {
            // Stored before the component is added, so the value is there however early the
            // component reads it.
            t.engine().prefs().setInt("LevelsUnlocked", levelsUnlocked);
            t.levelSelect = &t.object("LevelSelect").addComponent<GetUnclockLevel>();
            t.frames(1);
          },
          [](AnalyticsCatalogue& t) { t.levelSelect->RewardComplete(); }, std::move(logged)};
}

// The reward rows sit on both sides of a limit: 6 still logs the event and 7 logs nothing, with 0
// as the low end. For 7 the empty list makes the test prove silence, also through the 120 frames
// that follow.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, AnalyticsCatalogue,
    ::testing::Values(
        standardSet(), finishPoint(), finishLine(), enemyGroup(), deathZone(), friendGroup(),
        timerOut(), moreGames(), rateUs(),
        rewardComplete(6, {"ShowReward|RewardGive|RewardComplete"}, "RewardCompleteAtSix"),
        rewardComplete(0, {"ShowReward|RewardGive|RewardComplete"}, "RewardCompleteAtZero"),
        rewardComplete(7, {}, "RewardCompleteAboveSix")),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
