// The death zone: which bodies it reacts to, the advert asked for once, and every death logged.
#include "level/death_collision.h"

#include "level/final_collider.h"
#include "level_fixture.h"

using namespace game;

namespace level_test {
namespace {

class DeathCollisionTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(6);
    failed = &object("Failed", false);
    onscreen = &object("OnScreen");
    script = &object("Script");
    zone = &volume("DeathZone").addComponent<deathcollision>();
    zone->failed = failed;
    zone->onscreen = onscreen;
    zone->script = script;
    // Runs the starts before a body enters the zone.
    frames(1);
  }

  engine::Object *failed = nullptr, *onscreen = nullptr, *script = nullptr;
  deathcollision* zone = nullptr;
};

struct TagCase {
  const char* tag;
  bool loses;
};

// Joins the zone's set-up with a tag parameter, so each row gets a freshly loaded level.
class DeathZoneTags : public DeathCollisionTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(DeathZoneTags, OnlyTheExactPlayerTagLoses) {
  auto& who = body(GetParam().tag);
  enter(who);
  // One flag drives every expectation: a losing tag must cause all the effects, and any other tag
  // none of them.
  const bool lost = GetParam().loses;
  EXPECT_EQ(failed->activeSelf(), lost);
  EXPECT_EQ(onscreen->activeSelf(), !lost);
  EXPECT_EQ(script->activeSelf(), !lost);
  EXPECT_EQ(e.audio().listenerPaused, lost);
  EXPECT_EQ(e.timeScale(), lost ? 0.0f : 1.0f);
  EXPECT_EQ(interstitials(5), lost ? 1u : 0u);
  EXPECT_EQ(progression("Failed"), lost ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Tags, DeathZoneTags,
                         ::testing::Values(TagCase{"Player", true}, TagCase{"player", false},
                                           TagCase{"PLAYER", false}, TagCase{"Untagged", false}),
                         [](const auto& row) { return std::string(row.param.tag); });

TEST_F(DeathCollisionTest, SecondDeathAfterResumingLogsAgainWithoutASecondAdvert) {
  auto& player = body();
  enter(player);
  // Time and sound are put back by hand, so the checks at the end can only pass if the second
  // death stops both again.
  e.setTimeScale(1);
  e.audio().listenerPaused = false;
  // Leaving first makes the next `enter` a new entry into the zone.
  leave(player);
  enter(player);
  EXPECT_EQ(interstitials(5), 1u);
  EXPECT_EQ(progression("Failed"), 2u);
  EXPECT_TRUE(e.audio().listenerPaused);
  EXPECT_EQ(e.timeScale(), 0.0f);
}

// Winning and losing do not exclude each other: in the second of play left after the enemy
// group empties, the death zone still loses the level.
TEST_F(DeathCollisionTest, DeathInTheSecondAfterAWinLogsFailedAfterCompleted) {
  auto& watch = object("Final").addComponent<finalcollider>();
  // The group has no children, so the level counts as won in the first frame.
  watch.zombies = &object("Zombies");
  watch.levelcleared = &object("Cleared", false);
  watch.onscreen = onscreen;
  watch.scripts = &object("Scripts");
  frames(1);
  // The win has not frozen the game yet; this is the gap in which the zone can still be entered.
  ASSERT_EQ(e.timeScale(), 1.0f);
  enter(body());
  EXPECT_TRUE(watch.levelcleared->activeSelf());
  EXPECT_TRUE(failed->activeSelf());
  // The whole list is compared, so the order matters and neither result may be logged twice.
  EXPECT_EQ(analyticsLog(), (std::vector<std::string>{"Completed Level6", "Failed Level6"}));
}

TEST_F(DeathCollisionTest, AdsStopsPlayFreezesAndAsksForPlacementFive) {
  // Called directly, without a body in the zone. The sound keeps playing here, whereas a death
  // pauses it, so that pause belongs to the collision and not to `ads`.
  zone->ads();
  EXPECT_FALSE(script->activeSelf());
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(interstitials(5), 1u);
  EXPECT_FALSE(e.audio().listenerPaused);
}

}  // namespace
}  // namespace level_test
