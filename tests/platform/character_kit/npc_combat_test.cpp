// Characters that fight with their defaults: noticing the player in view and in the open,
// reaction time and bursts, spread, sides, melee blows, hearing, memory and the search, patrols,
// hit zones, difficulty, and death with its drop and bullet time.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "fake_player.h"
#include "platform/character_kit/factions.h"
#include "platform/character_kit/location_damage.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/npc_sounds.h"
#include "platform/engine/collider.h"
#include "platform/engine/widgets/audio_source.h"

namespace {

using kit::NPCState;

constexpr float kFrame = 0.02f;
// Shared by the characters and by their hit zones, such as the Head below.
constexpr int kNpcLayer = 13;
constexpr int kPlayerLayer = 11;

// Each test sets up a registry and a player at the origin, then places characters round it; a yaw
// of 180 at positive z faces the player. character() adds only the body and the NPCAI. The
// behavior, attack and sense helpers dereference what they look up without a check, so the tests
// call them only after at least one step.
class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry = &e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
    playerObject = &e.createObject("Player");
    playerObject->setLayer(kPlayerLayer);
    playerObject->addComponent<engine::CharacterBody>();
    player = &playerObject->addComponent<kit_test::FakePlayer>();
  }
  // A character at `at` facing `yaw` degrees from +z, with a body the shots can hit.
  kit::NPCAI& character(const char* name, engine::Vec3 at, int faction, float yaw = 0) {
    engine::Object& o = e.createObject(name);
    o.setLayer(kNpcLayer);
    o.transform().setPosition(at);
    o.transform().setRotation(engine::Quat::euler(0, yaw, 0));
    o.addComponent<engine::CapsuleCollider>().height = 1.8f;
    auto& ai = o.addComponent<kit::NPCAI>();
    ai.factionNum = faction;
    ai.followOnUse = false;
    return ai;
  }
  engine::Object& wall(engine::Vec3 at, engine::Vec3 size) {
    engine::Object& o = e.createObject("Wall");
    o.setActive(false);  // the body takes its shape when it is switched on
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>().size = size;
    o.setActive(true);
    return o;
  }
  // Runs until `done` or `limit` seconds; returns the seconds it took.
  template <class Fn>
  float until(Fn done, float limit) {
    // `done` is tested before each step, so a condition that already holds returns 0 without
    // moving time. It is not tested after the last step: a return of `limit` means it was not seen
    // to hold, which is why callers check the condition again afterwards.
    for (float t = 0; t < limit; t += kFrame) {
      if (done()) return t;
      e.step(kFrame);
    }
    return limit;
  }
  void seconds(float s) {
    // Rounded, so that a quotient just under a whole number does not lose a frame.
    for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) e.step(kFrame);
  }
  static kit::NPCBehavior& behavior(kit::NPCAI& n) { return *n.getComponent<kit::NPCBehavior>(); }
  static kit::NPCAttack& attack(kit::NPCAI& n) { return *n.getComponent<kit::NPCAttack>(); }
  static kit::NPCPerception& sense(kit::NPCAI& n) { return *n.getComponent<kit::NPCPerception>(); }

  engine::Engine e;
  kit::NPCRegistry* registry = nullptr;
  engine::Object* playerObject = nullptr;
  kit_test::FakePlayer* player = nullptr;
};

// Two sides are hostile when they differ and one of them is 1, the player's. Sides 2 and 3
// therefore leave each other alone, while side 0 is an enemy of 1.
TEST(Factions, ThePlayersSideFightsEveryOtherSide) {
  const struct {
    int a, b;
    bool hostile;
  } cases[] = {{1, 2, true},  {2, 1, true},  {1, 1, false},
               {2, 2, false}, {2, 3, false}, {1, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(kit::hostile(c.a, c.b), c.hostile) << c.a << "," << c.b;
}

TEST(Spread, GrowsWithDistanceAndTargetSpeedAndNarrowsWithDifficulty) {
  // The degrees are the sum divided by the difficulty: at 10 m and 4 m/s, 1.5 + 1 + 6 = 8.5; at 10
  // m and difficulty 2, 2.5 / 2 = 1.25. Difficulty 0 gives 250, as 2.5 / 0.01 would, and not a
  // division by zero.
  kit::NPCAttack a;  // 1.5 degrees, +0.1 a metre, +1.5 per m/s
  const struct {
    float distance, speed, difficulty, degrees;
  } cases[] = {{0, 0, 1, 1.5f},  {10, 0, 1, 2.5f},  {10, 4, 1, 8.5f},
               {30, 0, 1, 4.5f}, {10, 0, 2, 1.25f}, {10, 0, 0, 250}};
  for (const auto& c : cases)
    EXPECT_NEAR(a.spreadFor(c.distance, c.speed, c.difficulty), c.degrees, 1e-4f)
        << c.distance << " m, " << c.speed << " m/s, difficulty " << c.difficulty;
}

TEST_F(CombatTest, EnemyInTheOpenWaitsItsReactionThenFiresBursts) {
  kit::NPCAI& enemy = character("Enemy", {0, 0, 10}, 2, 180);
  e.step(kFrame);
  kit::NPCAttack& gun = attack(enemy);
  // With no spread and no deliberate misses each shot hits, so the player's damage list counts the
  // shots one by one.
  gun.spread = gun.spreadPerMetre = gun.spreadPerSpeed = 0;
  gun.firstShotMisses = 0;
  const float firstShot = until([&] { return !player->damage.empty(); }, 5);
  // The first shot is due once both delays have run, one after the other. The bounds allow a frame
  // before it and 0.1 s after.
  const float notice = behavior(enemy).alertTime + gun.reactionTime;
  EXPECT_GE(firstShot, notice - kFrame);
  EXPECT_LE(firstShot, notice + 0.1f);
  EXPECT_EQ(player->damage[0].amount, gun.damage);
  EXPECT_EQ(player->damage[0].attacker, &enemy.transform()) << "blocks test the attacker";
  EXPECT_FALSE(player->damage[0].melee);
  EXPECT_EQ(behavior(enemy).state, NPCState::Attack);
  // The first shot has already landed, so two more intervals complete a burst of three. The extra
  // frame covers rounding.
  seconds(2 * gun.fireRate + kFrame);
  EXPECT_EQ(player->damage.size(), 3u) << "one burst";
  // Stops just short of the end of the pause; the 0.1 s that follows carries it over into the next
  // burst.
  seconds(gun.burstPause - 0.1f);
  EXPECT_EQ(player->damage.size(), 3u) << "the pause after a burst's last shot";
  seconds(0.1f);
  EXPECT_EQ(player->damage.size(), 4u);
}

// The player hears being fired on, from the shooter: its voice on turning alert, its gun at each
// shot. Without a voice and gun of its own a character falls back on its attack's fireSound.
TEST_F(CombatTest, TheAlertAndEveryShotAreHeardFromTheShooter) {
  kit::NPCAI& enemy = character("Enemy", {0, 0, 10}, 2, 180);
  // Given by hand, because character() adds no voice. The second character gets a bare AudioSource
  // and, further down, a fireSound for its attack.
  enemy.object().addComponent<kit::NPCSounds>();
  kit::NPCAI& mute = character("Mute", {3, 0, 10}, 2, 180);
  mute.object().addComponent<engine::AudioSource>();
  e.step(kFrame);
  attack(mute).fireSound = engine::AudioClip{"test/gun"};
  seconds(3);
  // Lists the objects that played `clip`, in the order of the trace, from the start of the test
  // on.
  auto heard = [&](const std::string& clip) {
    std::vector<std::string> from;
    for (const auto& r : e.trace().records())
      if (r.kind == "audio.one_shot" && std::get<std::string>(*r.find("clip")) == clip)
        from.push_back(std::get<std::string>(*r.find("object")));
    return from;
  };
  // At least one full burst, so the comparison below covers repeated shots and not just the first.
  ASSERT_GE(attack(enemy).shotsFired, 3);
  EXPECT_EQ(heard("npc/alert"), std::vector<std::string>{"Enemy"});
  // As many entries as shots, each naming the shooter: a missing sound, a doubled one or one from
  // another object would all fail.
  EXPECT_EQ(heard("npc/fire"),
            std::vector<std::string>(static_cast<std::size_t>(attack(enemy).shotsFired), "Enemy"));
  ASSERT_GE(attack(mute).shotsFired, 1);
  EXPECT_EQ(heard("test/gun").size(), static_cast<std::size_t>(attack(mute).shotsFired));
  EXPECT_TRUE(heard("npc/alert").size() == 1) << "the one without a voice stays silent";
}

TEST_F(CombatTest, NeitherWallsNorItsBackLetItSeeThePlayer) {
  kit::NPCAI& behind = character("Behind", {0, 0, 10}, 2, 180);
  // Halfway between the two, 4 m wide and centred on the line from the character to the player.
  wall({0, 0, 5}, {4, 4, 0.5f});
  kit::NPCAI& away = character("Away", {20, 0, 0}, 2, 90);  // looks along +x, the player at -x
  seconds(4);
  EXPECT_TRUE(player->damage.empty());
  EXPECT_EQ(behavior(behind).state, NPCState::Idle);
  EXPECT_EQ(behavior(away).state, NPCState::Idle);
  EXPECT_FALSE(sense(away).target);
  // Right beside it, it notices whichever way it faces.
  playerObject->transform().setPosition({19, 0, 0});
  seconds(1.5f);
  EXPECT_EQ(sense(away).target.get(), playerObject);
  EXPECT_FALSE(player->damage.empty());
}

// The friend stands 12 m from the enemy and about 13.4 m from the third character, so the enemy is
// the nearer target and the third stays unhurt. That one is hostile to side 1 only, so it takes
// the friend as its target although the enemy is closer to it.
TEST_F(CombatTest, SidesFightEachOtherAndSpareTheirOwn) {
  kit::NPCAI& friendly = character("Friend", {3, 0, 0}, 1, 0);
  kit::NPCAI& enemy = character("Enemy", {3, 0, 12}, 2, 180);
  kit::NPCAI& other = character("Other", {-3, 0, 12}, 3, 180);  // another non-player side
  playerObject->transform().setPosition({0, 0, -30});           // out of every view
  seconds(4);
  EXPECT_LT(enemy.hitPoints, 100) << "the friend fights the enemy";
  EXPECT_LT(friendly.hitPoints, 100) << "and the enemy the friend";
  EXPECT_EQ(other.hitPoints, 100) << "two non-player sides leave each other alone";
  EXPECT_EQ(sense(other).target.get(), &friendly.object());
  EXPECT_TRUE(player->damage.empty());
}

// The target keeps its place while it stays in view and in sight, however near another enemy
// comes; lost behind a wall, the nearest enemy in sight takes it; one the registry no longer
// lists is not seen.
TEST_F(CombatTest, ATargetKeepsItsPlaceWhileSeenThenTheNearestSeenTakesIt) {
  playerObject->transform().setPosition({0, 0, -30});  // out of every view
  kit::NPCAI& watcher = character("Watcher", {0, 0, 0}, 1, 0);
  kit::NPCAI& far = character("Far", {0, 0, 20}, 2, 0);
  kit::NPCAI& near = character("Near", {3, 0, 50}, 2, 0);  // beyond its sight at first
  e.step(kFrame);
  // With their behavior off nobody moves or fires, and nothing but look() below drives the
  // watcher's perception.
  for (kit::NPCAI* n : {&watcher, &far, &near}) behavior(*n).setEnabled(false);
  kit::NPCPerception& eyes = sense(watcher);
  auto look = [&] {
    // A new look is due only after senseInterval has passed; the extra frame makes sure of it
    // before sense() is called.
    seconds(eyes.senseInterval + kFrame);
    eyes.sense(watcher);
  };
  look();
  ASSERT_EQ(eyes.target.get(), &far.object());
  // Now at about 8.5 m, well inside the 20 m to the current target, so a plain choice of the
  // nearest would switch.
  near.transform().setPosition({3, 0, 8});
  look();
  EXPECT_EQ(eyes.target.get(), &far.object()) << "kept while in sight";
  // Crosses x = 0 between the watcher and the far one. The near one, at z = 8, stands in front of
  // it and stays in view.
  wall({0, 0, 14}, {2, 4, 0.5f});
  look();
  EXPECT_EQ(eyes.target.get(), &near.object());
  EXPECT_TRUE(eyes.canSeeTarget);
  // It still stands in plain view, so the loss of sight comes from the registry alone. The check
  // is on canSeeTarget, not on the target.
  registry->Unregister(&near.object());
  look();
  EXPECT_FALSE(eyes.canSeeTarget);
}

TEST_F(CombatTest, ShotsThroughAnAllyHurtNobody) {
  kit::NPCAI& shooter = character("Shooter", {0, 0, 12}, 2, 180);
  kit::NPCAI& ally = character("Ally", {0, 0, 6}, 2, 0);  // in the line of fire
  e.step(kFrame);
  // Switched off so that the ally keeps its place on the line from the shooter to the player.
  behavior(ally).setEnabled(false);
  attack(shooter).spread = attack(shooter).spreadPerMetre = 0;
  seconds(3);
  // Without this the test would also pass if the shooter had never fired.
  EXPECT_GT(attack(shooter).shotsFired, 0);
  EXPECT_EQ(attack(shooter).hits, 0);
  EXPECT_EQ(ally.hitPoints, 100);
  EXPECT_TRUE(player->damage.empty());
}

// It starts at 6 m, so it has to walk before it can strike. The blow must come from within its
// reach, with 0.2 m allowed for movement.
TEST_F(CombatTest, MeleeFighterClosesInAndStrikesWithABlow) {
  kit::NPCAI& brute = character("Brute", {0, 0, 6}, 2, 180);
  e.step(kFrame);
  attack(brute).melee = true;
  attack(brute).damage = 20;
  const float took = until([&] { return !player->damage.empty(); }, 6);
  ASSERT_LT(took, 6);
  EXPECT_TRUE(player->damage[0].melee) << "so the player's melee block can meet it";
  EXPECT_EQ(player->damage[0].amount, 20);
  EXPECT_LE(
      engine::Vec3::distance(brute.transform().position(), playerObject->transform().position()),
      attack(brute).meleeReach + 0.2f);
}

TEST_F(CombatTest, AShotHeardBringsItToTheSpotThenItSearchesAndGoesHome) {
  kit::NPCAI& guard = character("Guard", {0, 0, 10}, 2, 0);  // facing away from the player
  kit::NPCAI& far = character("Far", {0, 0, 60}, 2, 0);
  e.step(kFrame);
  // Shortens the search so that the whole round of alert, search and return fits the time limits
  // below.
  behavior(guard).searchTime = 2;
  playerObject->transform().setPosition({0, 0, -60});  // out of sight once it turns round
  // 6 m from the guard and 56 m from the far one. The sound alone can rouse the guard, as it faces
  // away and the player is nowhere near the spot.
  registry->reportShot({0, 1, 4}, playerObject);
  e.step(kFrame);
  EXPECT_EQ(behavior(guard).state, NPCState::Alert);
  EXPECT_EQ(behavior(far).state, NPCState::Idle) << "beyond its hearing";
  until([&] { return behavior(guard).state == NPCState::Search; }, 8);
  // Checked again because until() also returns when its time runs out.
  EXPECT_EQ(behavior(guard).state, NPCState::Search);
  EXPECT_LT(std::fabs(guard.transform().position().z - 4), 1.0f) << "it went to the sound";
  until([&] { return behavior(guard).state == NPCState::Idle; }, 10);
  EXPECT_EQ(behavior(guard).state, NPCState::Idle);
  // Home is the place where it was created.
  EXPECT_LT(engine::Vec3::distance(guard.transform().position(), {0, 0, 10}), 0.5f) << "home";
}

TEST_F(CombatTest, LosingSightItChasesToWhereItLastSawThePlayer) {
  kit::NPCAI& enemy = character("Enemy", {0, 0, 10}, 2, 180);
  seconds(1.2f);
  ASSERT_EQ(behavior(enemy).state, NPCState::Attack);
  // The player steps behind a wall far off to the side.
  wall({10, 0, 5}, {0.5f, 4, 6});
  // The line from (0, 0, 10) to the player now crosses x = 10 at about z = 6.4, and the wall there
  // covers z = 2 to 8.
  playerObject->transform().setPosition({14, 0, 5});
  seconds(0.5f);
  EXPECT_EQ(behavior(enemy).state, NPCState::Chase);
  EXPECT_EQ(sense(enemy).lastSeenPosition.x, 0) << "last seen where it stood";
  until([&] { return behavior(enemy).state == NPCState::Search; }, 8);
  // The search starts where the player was last seen, at the origin, not at the player's new
  // place.
  EXPECT_LT(engine::Vec3::distance(enemy.transform().position(), {0, 0, 0}), 1.0f);
}

TEST_F(CombatTest, PatrolWalksTheWaypointsInTurn) {
  auto& o = e.createObject("Walker");
  o.transform().setPosition({20, 0, 20});
  // Added before the NPCAI so that the route is set before the first step; the test then follows
  // this same component's state and index.
  auto& b = o.addComponent<kit::NPCBehavior>();
  b.patrolPoints = {{20, 0, 24}, {24, 0, 24}};
  b.patrolWait = 0.5f;
  auto& ai = o.addComponent<kit::NPCAI>();
  ai.factionNum = 2;
  ai.walkSpeed = 4;
  playerObject->transform().setPosition({-50, 0, -50});
  e.step(kFrame);
  EXPECT_EQ(b.state, NPCState::Patrol);
  // The first point is 4 m away, 1 s of walking, and the wait adds 0.5 s. By now it has moved on
  // to the second.
  seconds(1.5f);
  EXPECT_EQ(b.patrolIndex, 1);
  const float walk = until(
      [&] {
        return engine::Vec3::distance(o.transform().position(), {24, 0, 24}) < 0.5f;
      },
      3);
  EXPECT_LT(walk, 1.2f) << "4 m at 4 m/s";
  // The loop above stopped up to 0.5 m short of the point, so the wait begins a little later than
  // this line. After 0.4 s it is still running, after 0.6 s it is over and the index wraps from 1
  // to 0.
  seconds(0.4f);
  EXPECT_EQ(b.patrolIndex, 1) << "it waits at the waypoint";
  seconds(0.2f);
  EXPECT_EQ(b.patrolIndex, 0) << "then heads for the first again";
}

TEST_F(CombatTest, HitZonesMultiplyTheShotsOfOtherCharacters) {
  kit::NPCAI& shooter = character("Shooter", {0, 0, 10}, 1, 180);
  // A target with only a head zone to hit, at the shooter's aim height.
  engine::Object& t = e.createObject("Target");
  t.setLayer(kNpcLayer);
  t.transform().setPosition({0, 0, 0});
  // Put together by hand, since character() would add a capsule that could take the shot in place
  // of the head.
  auto& target = t.addComponent<kit::NPCAI>();
  target.factionNum = 2;
  engine::Object& head = e.createObject("Head", &t);
  head.setLayer(kNpcLayer);
  head.transform().setLocalPosition({0, 0.3f, 0});
  head.addComponent<engine::SphereCollider>().radius = 0.3f;
  head.addComponent<kit::LocationDamage>().damageMultiplier = 2.5f;
  // Behind the shooter, out of the line of fire.
  playerObject->transform().setPosition({0, 0, 40});
  e.step(kFrame);
  behavior(target).setEnabled(false);
  attack(shooter).spread = attack(shooter).spreadPerMetre = 0;
  until([&] { return target.hitPoints < 100; }, 4);
  // until() stops in the frame of the first hit, so exactly one shot is counted. The zone sits on
  // a child object, yet the loss shows in the parent's hit points: with a damage of 8 it would be
  // 20.
  EXPECT_FLOAT_EQ(target.hitPoints, 100 - 2.5f * attack(shooter).damage);
}

TEST_F(CombatTest, DifficultyScalesTheDamage) {
  // Set before the enemy is created; its default damage of 8 then arrives as 12.
  registry->difficulty = 1.5f;
  character("Enemy", {0, 0, 5}, 2, 180);
  until([&] { return !player->damage.empty(); }, 5);
  ASSERT_FALSE(player->damage.empty());
  EXPECT_FLOAT_EQ(player->damage[0].amount, 8 * 1.5f);
}

TEST_F(CombatTest, DeathLeavesTheBodyAndItsDropAndAPlayersKillStartsBulletTime) {
  kit::NPCAI& enemy = character("Enemy", {0, 0, 10}, 2, 180);
  // One template serves two characters. Each has its own Medkit built from it, as the check on the
  // hidden character's children shows.
  auto drop = std::make_shared<engine::Template>();
  drop->name = "Medkit";
  drop->build = [](engine::Engine& en) { return &en.createObject("Medkit"); };
  enemy.dropOnDeath = drop;
  enemy.killBulletTime = 3;
  kit::NPCAI& other = character("Other", {5, 0, 10}, 2, 180);
  // It carries the same bullet time as the first enemy but dies without an attacker, which shows
  // that the effect depends on who killed it.
  other.killBulletTime = 3;
  auto flare = std::make_shared<engine::Template>();  // a template whose root starts inactive
  flare->name = "Flare";
  flare->build = [](engine::Engine& en) {
    engine::Object& o = en.createObject("Flare");
    o.setActive(false);
    return &o;
  };
  other.dropOnDeath = flare;
  kit::NPCAI& hidden = character("Hidden", {-5, 0, 10}, 2, 180);  // a character revealed later
  hidden.dropOnDeath = drop;
  hidden.object().setActive(false);
  e.step(kFrame);
  // The hidden character already carries a Medkit by now, so find() passes over objects that are
  // held back.
  EXPECT_EQ(e.find("Medkit"), nullptr) << "made at start, held back until the death";
  ASSERT_EQ(hidden.object().children().size(), 1u) << "the registry readies the hidden too";
  EXPECT_EQ(hidden.object().children()[0]->name(), "Medkit");
  enemy.takeDamage(150, &playerObject->transform(), false);
  other.takeDamage(150, nullptr, false);
  e.step(kFrame);
  EXPECT_TRUE(enemy.dead());
  EXPECT_EQ(behavior(enemy).state, NPCState::Dead);
  EXPECT_TRUE(enemy.object().activeInHierarchy()) << "the body stays";
  const engine::Object* medkit = e.find("Medkit");
  ASSERT_NE(medkit, nullptr);
  EXPECT_EQ(medkit->parent(), nullptr) << "left in the world, not carried";
  EXPECT_NEAR(engine::Vec3::distance(medkit->transform().position(), {0, 0, 10}), 0, 0.5f)
      << "where it fell";
  // The Flare is inactive and find() would not return it, so it is looked up among the roots.
  // Being found there also shows that it was detached from its carrier.
  const auto roots = e.roots();
  const auto left = std::find_if(roots.begin(), roots.end(),
                                 [](const engine::Object* o) { return o->name() == "Flare"; });
  ASSERT_NE(left, roots.end());
  EXPECT_FALSE((*left)->activeSelf()) << "as its template made it";
  EXPECT_EQ(player->bulletTimes, std::vector<float>{3}) << "only the player's kill";
  // Both fighters are dead and the third is switched off, so the number of hits on the player must
  // stand still for the next 3 s.
  const std::size_t hits = player->damage.size();
  seconds(3);
  EXPECT_EQ(player->damage.size(), hits) << "the dead do not shoot";
}

}  // namespace

TEST(Spread, WideOnTakingAimSteadyOnceKeptAndTheFirstShotsMayGoWide) {
  // 2.5 is 1.5 plus 0.1 for each of the 10 m. The factor falls evenly with the time on target,
  // from 1.3 at 0 s through 1.15 at 0.5 s to 1 at 1 s, and stays at 1 from then on, as the 30 s
  // case shows.
  kit::NPCAttack a;  // 2.5 degrees at 10 m; 1.3 times that on taking aim, steady after 1 s
  const struct {
    float kept, degrees;
  } aims[] = {{0, 2.5f * 1.3f}, {0.5f, 2.5f * 1.15f}, {1, 2.5f}, {30, 2.5f}};
  for (const auto& c : aims)
    EXPECT_NEAR(a.spreadFor(10, 0, 1, c.kept), c.degrees, 1e-4f) << c.kept << " s on target";
  // The first two shots of an engagement, 0.6 each before the difficulty, held within [0, 1].
  const struct {
    // Counted from 0, so shots 0 and 1 are the first two. The chance is divided by the difficulty:
    // 0.6 / 0.5 = 1.2 is held to 1, and 0.6 / 2 = 0.3. From shot 2 on it is 0 at whatever
    // difficulty is tried.
    int shot;
    float difficulty, chance;
  } misses[] = {{0, 1, 0.6f}, {1, 1, 0.6f}, {2, 1, 0}, {0, 0.5f, 1}, {0, 2, 0.3f}, {5, 0.1f, 0}};
  for (const auto& c : misses)
    EXPECT_NEAR(a.missChance(c.shot, c.difficulty), c.chance, 1e-5f)
        << "shot " << c.shot << ", difficulty " << c.difficulty;
}

TEST_F(CombatTest, NoShotAtATargetThatWentBehindAWallSinceItsLastLook) {
  kit::NPCAI& enemy = character("Enemy", {0, 0, 10}, 2, 180);
  e.step(kFrame);
  // Set after the first step, in which that look has taken place; earlier the helper would find no
  // perception to change.
  sense(enemy).senseInterval = 100;  // its first look is its last
  until([&] { return behavior(enemy).state == NPCState::Attack; }, 2);
  ASSERT_TRUE(sense(enemy).canSeeTarget);
  // It goes up when the enemy has reached Attack but has not yet fired, in its reaction time.
  wall({0, 0, 5}, {4, 4, 0.5f});
  seconds(3);
  EXPECT_EQ(attack(enemy).shotsFired, 0);
  // No regular look is due for 100 s, so this change shows that the line to the target is tested
  // again before firing.
  EXPECT_FALSE(sense(enemy).canSeeTarget);
}

TEST_F(CombatTest, AWallBetweenHalvesHowFarAShotIsHeard) {
  playerObject->transform().setPosition({0, 0, -80});  // out of everyone's sight
  // Blocks the straight lines from the shot to the two characters on the z axis. The one at x = 20
  // has a free line.
  wall({0, 0, 6}, {6, 4, 0.5f});
  kit::NPCAI& near = character("NearBehindWall", {0, 0, 12}, 2);
  kit::NPCAI& far = character("FarBehindWall", {0, 0, 20}, 2);
  kit::NPCAI& open = character("FarInTheOpen", {20, 0, 0}, 2);
  e.step(kFrame);
  // The listeners are told within this call: the checks follow with no step between.
  registry->reportShot({0, 1, 0}, playerObject);
  EXPECT_TRUE(sense(near).heardSomething) << "12 m: within half of 30";
  EXPECT_FALSE(sense(far).heardSomething) << "20 m through a wall";
  EXPECT_TRUE(sense(open).heardSomething) << "20 m in the open";
}

TEST_F(CombatTest, ThePlayersStepsAreHeardNearbyOnly) {
  kit::NPCAI& near = character("Near", {0, 0, 5}, 2, 0);   // its back to the player
  kit::NPCAI& far = character("Far", {0, 0, -8}, 2, 180);  // its back to the player too
  e.step(kFrame);
  // 0.08 m in each 0.02 s frame, for about a second. The path keeps between 5 and 5.4 m from the
  // near one and at least 8 m from the far one. Both face away, so only hearing can rouse them.
  for (float x = -2; x <= 2; x += 0.08f) {  // 4 m/s along x at z = 0
    playerObject->transform().setPosition({x, 0, 0});
    e.step(kFrame);
  }
  EXPECT_NE(behavior(near).state, NPCState::Idle) << "5 m: steps carry 6 m";
  EXPECT_EQ(behavior(far).state, NPCState::Idle) << "8 m";
}

TEST_F(CombatTest, SquadmatesLearnWhatOneOfThemSawAndGetTheirRoles) {
  kit::NPCAI& lookout = character("Lookout", {0, 0, 10}, 2, 180);
  kit::NPCAI& mate = character("Mate", {3, 0, 12}, 2, 0);     // facing away
  kit::NPCAI& loner = character("Loner", {30, 0, 12}, 2, 0);  // of no squad, facing away
  // Time for the lookout to notice the player and pass it on. The mate is about 3.6 m from it, the
  // loner 30 m.
  seconds(0.6f);
  EXPECT_EQ(lookout.squad, mate.squad);
  EXPECT_GE(lookout.squad, 0);
  // A negative number stands for no squad.
  EXPECT_LT(loner.squad, 0);
  // It faces away and the player is more than 12 m off, so the target did not come from its own
  // eyes.
  EXPECT_EQ(sense(mate).target.get(), playerObject);
  EXPECT_NE(behavior(mate).state, NPCState::Idle);
  EXPECT_EQ(behavior(loner).state, NPCState::Idle);
  // Two: the one nearer the enemy suppresses, the other holds.
  EXPECT_EQ(behavior(lookout).role, kit::SquadRole::Suppress);
  EXPECT_EQ(behavior(mate).role, kit::SquadRole::Hold);
}

TEST_F(CombatTest, ASquadThatLostMostOfItsMembersFallsBackAndWaits) {
  kit::NPCAI& a = character("A", {-2, 0, 15}, 2, 180);
  kit::NPCAI& b = character("B", {0, 0, 15}, 2, 180);
  kit::NPCAI& c = character("C", {2, 0, 15}, 2, 180);
  seconds(1);
  a.takeDamage(500, &playerObject->transform(), false);
  seconds(0.5f);
  // Two of three are left here and one of three after the next death; the share at which a squad
  // gives up lies between these.
  EXPECT_NE(behavior(c).state, NPCState::Retreat) << "one of three down: it fights on";
  b.takeDamage(500, &playerObject->transform(), false);
  until([&] { return behavior(c).state == NPCState::Retreat; }, 1);
  EXPECT_EQ(behavior(c).state, NPCState::Retreat);
  seconds(6);
  const float d =
      engine::Vec3::distance(c.transform().position(), playerObject->transform().position());
  // It began about 15 m away and the player has not moved, so it must have put at least 10 m more
  // between them.
  EXPECT_GT(d, 15 + 10) << "fallen back";
  // The second distance is compared with the first: having fallen back, it holds its place.
  seconds(3);
  EXPECT_NEAR(
      engine::Vec3::distance(c.transform().position(), playerObject->transform().position()), d,
      0.5f)
      << "it does not come back to meet the player";
}

TEST_F(CombatTest, AHostageDucksWhileShotsFlyAndStandsAfter) {
  kit::NPCAI& hostage = character("Hostage", {0, 0, 6}, 1);
  e.step(kFrame);
  // With its behavior off, the ducking must come from the NPCAI itself and needs no fighting
  // state.
  behavior(hostage).setEnabled(false);
  // A shot may be reported without a shooter. This one falls 14 m away.
  registry->reportShot({0, 1, 20}, nullptr);
  e.step(kFrame);
  EXPECT_TRUE(hostage.crouched);
  // duckTime counts from the last shot heard; the 0.1 s takes it safely past the end.
  seconds(hostage.duckTime + 0.1f);
  EXPECT_FALSE(hostage.crouched);
}

TEST_F(CombatTest, AFollowerFightsFromCoverNearThePlayer) {
  wall({2, 0.75f, 4}, {2, 1.5f, 0.5f});  // a low wall, 1.5 m, ahead of the player
  kit::NPCAI& follower = character("Follower", {1, 0, 1}, 1);
  // Set directly, since character() switches off followOnUse.
  follower.followPlayer = true;
  character("Enemy", {0, 0, 18}, 2, 180);
  e.step(kFrame);
  until([&] { return behavior(follower).state == NPCState::Cover; }, 3);
  ASSERT_EQ(behavior(follower).state, NPCState::Cover);
  seconds(1.5f);
  const engine::Vec3 at = follower.transform().position();
  // The wall's near face is at 4 - 0.25 = 3.75, and the spot lies 0.55 m in front of it, at z =
  // 3.2. Sideways the wall runs from x = 1 to 3, which the next check allows for.
  EXPECT_NEAR(at.z, 4 - 0.25f - 0.55f, 0.3f) << "on the player's side of the wall";
  EXPECT_LT(std::fabs(at.x - 2), 1.2f);
  until([&] { return attack(follower).shotsFired > 0; }, 6);
  EXPECT_GT(attack(follower).shotsFired, 0) << "it peeks and fires";
}

TEST_F(CombatTest, ASuppressorFiresMoreAndLessAimed) {
  kit::NPCAI& holder = character("Holder", {-20, 0, 10}, 2, 180);
  kit::NPCAI& suppressor = character("Suppressor", {20, 0, 10}, 2, 180);
  e.step(kFrame);
  // Both stand still in the open with the clip size at 0, so that the difference in shots comes
  // from the length of the burst pauses.
  for (kit::NPCAI* n : {&holder, &suppressor}) {
    behavior(*n).useCover = false;
    attack(*n).clipSize = 0;
  }
  // The two are 40 m apart and share no squad, so the role given by hand is the one that counts.
  behavior(suppressor).role = kit::SquadRole::Suppress;
  seconds(8);
  EXPECT_TRUE(attack(suppressor).suppressing);
  EXPECT_FALSE(attack(holder).suppressing);
  // Bursts of 3 every 0.3 + 1.2 s against every 0.3 + 0.72 s.
  EXPECT_GE(attack(suppressor).shotsFired, attack(holder).shotsFired + 6);
}

TEST_F(CombatTest, ItTakesNoCoverItWouldHaveToPushThroughOthersToReach) {
  registry->squadRadius = 0;       // each on its own
  wall({0, 0.5f, 14}, {1, 1, 1});  // a crate behind it, away from the player
  kit::NPCAI& enemy = character("Enemy", {0, 0, 10}, 2, 180);
  kit::NPCAI& a = character("InTheWayA", {0, 0, 12}, 2, 180);
  // Just in front of the crate and a little to the side, so that together with the other one it
  // closes the way to the far side.
  kit::NPCAI& b = character("InTheWayB", {0.2f, 0, 13.3f}, 2, 180);
  e.step(kFrame);
  // Switched off so that they stay where they are put and do not look for cover themselves.
  for (kit::NPCAI* n : {&a, &b}) behavior(*n).setEnabled(false);
  seconds(1);
  // A scratch of one point is enough to make it want cover, without coming near to killing it.
  enemy.takeDamage(1, &playerObject->transform(), false);  // under fire
  seconds(1);
  EXPECT_EQ(behavior(enemy).state, NPCState::Attack);
  // Both step 6 m aside, which frees the way. Nothing else changes, so the move into cover is due
  // to that.
  a.transform().setPosition({6, 0, 12});
  b.transform().setPosition({-6, 0, 13});
  seconds(1.5f);
  ASSERT_EQ(behavior(enemy).state, NPCState::Cover) << "the way is clear";
  // Copied now, because the behavior that holds it goes with the enemy when it is destroyed below.
  const int spot = behavior(enemy).coverSpot;
  ASSERT_GE(spot, 0);
  EXPECT_EQ(registry->cover.spot(spot).holder, &enemy);
  e.destroy(&enemy.object());
  // The destruction takes effect in this step, and with it the spot is released.
  e.step(kFrame);
  EXPECT_EQ(registry->cover.spot(spot).holder, nullptr) << "gone, it frees its spot";
}

TEST_F(CombatTest, SquadSettingsThatCannotWorkAreSaidOnce) {
  registry->squadSize = 1;
  registry->retreatShare = 1.5f;
  e.step(kFrame);
  // The second frame would log the messages again if they were not held to one.
  e.step(kFrame);
  int said = 0;
  for (const std::string& line : e.logLines()) {
    // Each match adds 1, so a total of 2 means one of each; a repeat would make it more. The whole
    // line is compared, so the test must change along with the wording, down to the six decimals
    // of the share.
    said += line ==
            "NPCRegistry on 'NPC Manager': squadSize 1 forms no squad of two; squads of "
            "two are formed";
    said += line ==
            "NPCRegistry on 'NPC Manager': retreatShare 1.500000 is not a share (0 to 1); "
            "squads never fall back";
  }
  EXPECT_EQ(said, 2);
}
