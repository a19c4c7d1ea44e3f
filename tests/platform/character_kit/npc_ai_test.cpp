// A non-player character: the use command, following the player and keeping to an ordered
// point in fixed steps, the player-is-behind test, and its hit points as weapons see them.
#include "platform/character_kit/npc_ai.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fake_player.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/collider.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/widgets/camera.h"

namespace {

constexpr float kFrame = 0.02f;

// Each test gets its own engine with a registry, a player at the origin and one character 5 m
// along +z, its back to the player. The pointers refer to objects the engine holds. SetUp takes no
// step, so a test can still change fields before the first frame.
class NpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry = &e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
    playerObject = &e.createObject("Player");
    player = &playerObject->addComponent<kit_test::FakePlayer>();
    npc = &character("Friend", {0, 0, 5});
  }
  // A character standing at `at`, facing +z.
  kit::NPCAI& character(const char* name, engine::Vec3 at) {
    engine::Object& o = e.createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<kit::NPCAI>();
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  // Rounded, not truncated: 0.5 / 0.02 in floats may land just under 25 and would lose a frame.
  void seconds(float s) { step(static_cast<int>(std::lround(s / kFrame))); }
  // Measured on the ground, so a difference in height does not count.
  float distanceToPlayer(const kit::NPCAI& n) {
    engine::Vec3 d = n.transform().position() - playerObject->transform().position();
    d.y = 0;
    return d.length();
  }

  engine::Engine e;
  kit::NPCRegistry* registry = nullptr;
  engine::Object* playerObject = nullptr;
  kit_test::FakePlayer* player = nullptr;
  kit::NPCAI* npc = nullptr;
};

// Comparing the whole list shows that it is entered, and entered once only.
TEST_F(NpcTest, EntersTheRegistryWhenItStarts) {
  step();
  EXPECT_EQ(registry->living(), (std::vector<engine::Object*>{&npc->object()}));
}

TEST_F(NpcTest, CommandSwitchesFollowingAndCallsBackFromAPoint) {
  step();
  npc->CommandNPC();
  EXPECT_TRUE(npc->followPlayer);
  npc->CommandNPC();
  EXPECT_FALSE(npc->followPlayer);
  npc->CommandNPC();
  npc->walkTo({10, 0, 10});
  npc->CommandNPC();
  EXPECT_TRUE(npc->followPlayer) << "a follower keeping to a point comes back";
  EXPECT_FALSE(npc->hasOrder);
  // It is following at this point, so a command that got through would switch followPlayer off;
  // that it stays true shows the command was ignored.
  npc->setEnabled(false);
  npc->CommandNPC();
  EXPECT_TRUE(npc->followPlayer) << "a disabled character ignores the command";
}

TEST_F(NpcTest, FollowerWalksUpToTheFollowDistanceInFixedSteps) {
  npc->walkSpeed = 2;
  npc->FollowPlayer();
  step();
  // Taken after the first step, so the measured half second holds walking only: 25 frames at 2 m/s
  // make 1 m towards the player, which is towards -z.
  const engine::Vec3 before = npc->transform().position();
  seconds(0.5f);
  EXPECT_NEAR(before.z - npc->transform().position().z, 1.0f, 0.05f) << "2 m/s for 0.5 s";
  EXPECT_NEAR(npc->transform().forward().z, -1, 1e-3f) << "it turns to face its way";
  seconds(3);
  EXPECT_NEAR(distanceToPlayer(*npc), npc->followDistance, 1e-3f);
  // The character stands followDistance in front of z = 0. With the player moved to z = -10 the
  // gap is 10 + followDistance, which equals the 15 - followDistance below at a follow distance of
  // 2.5 m. Any step walked while frozen would shrink it.
  e.setTimeScale(0);
  playerObject->transform().setPosition({0, 0, -10});
  step(20);
  EXPECT_NEAR(distanceToPlayer(*npc), 15 - npc->followDistance, 1e-3f)
      << "no fixed steps, no walking, while the game is frozen";
}

// The character starts at x = 0 on the same z as the point, so it walks along x alone and stops
// arriveDistance short of 6. Three seconds at 4 m/s would cover 12 m, twice what it needs.
TEST_F(NpcTest, OrderedPointIsKeptUntilTheNextCommand) {
  npc->walkSpeed = 4;
  npc->FollowPlayer();
  npc->walkTo({6, 0, 5});
  seconds(3);
  EXPECT_NEAR(npc->transform().position().x, 6 - npc->arriveDistance, 1e-3f);
  EXPECT_TRUE(npc->hasOrder);
  // Far off on the other side, so that a character which still followed would visibly leave its
  // point.
  playerObject->transform().setPosition({-10, 0, 0});
  seconds(1);
  EXPECT_NEAR(npc->transform().position().x, 6 - npc->arriveDistance, 1e-3f)
      << "it stays at its point while the player walks off";
  npc->CommandNPC();
  seconds(1);
  EXPECT_LT(npc->transform().position().x, 3) << "called back, it follows again";
}

// The character at (0, 0, 5) faces +z; its back looks toward -z, where the player is.
TEST_F(NpcTest, PlayerIsBehindWithinTheBehindAngle) {
  // With the character at z = 5, a player at (5.71, 0, 1) is 5.71 across and 4 back, atan(5.71 /
  // 4) = 55 degrees off its back; 8.58 across gives 65. The limit therefore lies between these
  // two.
  const struct {
    engine::Vec3 player;
    float yawOfNpc;
    bool behind;
  } cases[] = {
      {{0, 0, 0}, 0, true},       // straight behind
      {{0, 3, 0}, 0, true},       // height does not matter
      {{4, 0, 1}, 0, true},       // 45 degrees off its back
      {{5.71f, 0, 1}, 0, true},   // 55 degrees
      {{8.58f, 0, 1}, 0, false},  // 65 degrees
      {{5, 0, 5}, 0, false},      // beside it
      {{0, 0, 10}, 0, false},     // in front
      {{0, 0, 0}, 180, false},    // facing the player
      {{0, 0, 10}, 180, true},    // turned round, the far side is behind
      {{0, 0, 5}, 0, false},      // standing in it: no direction
  };
  for (const auto& c : cases) {
    playerObject->transform().setPosition(c.player);
    npc->transform().setRotation(engine::Quat::euler(0, c.yawOfNpc, 0));
    // checkPlayerBehind both returns its answer and stores it in playerIsBehind, so the two must
    // agree in each case.
    EXPECT_EQ(npc->checkPlayerBehind(), c.behind) << c.player.x << "," << c.player.z;
    EXPECT_EQ(npc->playerIsBehind, c.behind);
  }
  // This destroys the player component, not its object, and the step lets the removal take effect.
  // `player` must not be used after this.
  e.destroy(player);
  step();
  EXPECT_FALSE(npc->checkPlayerBehind()) << "no player, nobody behind";
}

// Two hits of 60 take the character from 100 to 40 and then to -20: hit points are not held at
// zero. The first hit counts in the player's hits and the second in its kills. Death also disables
// the character and ends its following.
TEST_F(NpcTest, WeaponsHurtItAndItDiesOnce) {
  engine::Object& cam = e.createObject("Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>();
  auto& weapon = e.createObject("Pistol", &cam).addComponent<kit::WeaponBehavior>();
  weapon.damage = 60;
  // The shot needs a collider to strike. The camera is at the origin and looks along +z, straight
  // at the character.
  npc->object().addComponent<engine::BoxCollider>();
  step();
  npc->FollowPlayer();
  ASSERT_TRUE(weapon.tryAttack());
  EXPECT_EQ(npc->hitPoints, 40);
  EXPECT_TRUE(npc->enabled());
  EXPECT_EQ(player->hits, 1) << "the hit counts for the player's marker";
  EXPECT_EQ(player->kills, 0);
  step(10);
  ASSERT_TRUE(weapon.tryAttack());
  EXPECT_EQ(npc->hitPoints, -20);
  EXPECT_TRUE(npc->dead());
  EXPECT_EQ(player->kills, 1) << "the second hit killed: a kill marker, not a hit marker";
  EXPECT_FALSE(npc->enabled());
  EXPECT_FALSE(npc->followPlayer);
  npc->ApplyDamage(10);
  EXPECT_EQ(npc->hitPoints, -20) << "the dead take no more damage";
  npc->CommandNPC();
  EXPECT_FALSE(npc->followPlayer);
  // The ray runs down the same line as the shots did, after one step in which the body's removal
  // can reach the physics.
  step();
  EXPECT_FALSE(e.physicsBridge().raycast({0, 0, 0}, {0, 0, 1}, 20, engine::kAllLayers))
      << "the fallen body neither blocks the way nor takes shots";
}

// All four start on the very same point, the hardest case for keeping apart, since there is no
// direction between them at first. They crowd round one player, so each may end up to 1.5 m beyond
// its follow distance, but no two closer than 0.9 m.
TEST_F(NpcTest, FollowersKeepApartInsteadOfStacking) {
  std::vector<kit::NPCAI*> crowd{npc};
  for (const char* name : {"B", "C", "D"}) crowd.push_back(&character(name, {0, 0, 5}));
  for (kit::NPCAI* n : crowd) n->FollowPlayer();
  seconds(5);
  for (std::size_t i = 0; i < crowd.size(); ++i) {
    EXPECT_LT(distanceToPlayer(*crowd[i]), crowd[i]->followDistance + 1.5f) << i;
    for (std::size_t j = i + 1; j < crowd.size(); ++j) {
      engine::Vec3 d = crowd[i]->transform().position() - crowd[j]->transform().position();
      d.y = 0;
      EXPECT_GT(d.length(), 0.9f) << i << " and " << j << " stand on each other";
    }
  }
  const engine::Vec3 settled = crowd[3]->transform().position();
  seconds(1);
  // Five centimetres in a second: this catches a crowd that keeps pushing itself to and fro.
  EXPECT_LT(engine::Vec3::distance(settled, crowd[3]->transform().position()), 0.05f)
      << "once apart they stand still";
}

// The walls form a square round (6, -8). Each is 4.5 long and centred 2 m from the middle, so they
// overlap at the corners and leave no gap. Their outer faces lie 2.25 m from the goal, hence the
// bounds of 2 and 5 m at the end.
TEST_F(NpcTest, OrderIntoAClosedPenEndsOutsideItAndStaysThere) {
  auto wall = [&](engine::Vec3 at, engine::Vec3 size) {
    engine::Object& o = e.createObject("Wall");
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>().size = size;
  };
  wall({0, -0.5f, 0}, {30, 1, 30});  // the floor
  wall({6, 1, -6}, {4.5f, 2, 0.5f});
  wall({6, 1, -10}, {4.5f, 2, 0.5f});
  wall({8, 1, -8}, {0.5f, 2, 4.5f});
  wall({4, 1, -8}, {0.5f, 2, 4.5f});
  npc->object().addComponent<engine::CharacterBody>();
  // Built once the floor and walls are in place; without a mesh the character would have no path
  // to follow to the pen.
  e.navigation().rebuild();
  step();
  npc->walkTo({6, 0, -8});
  seconds(6);
  EXPECT_TRUE(npc->goalReached);
  EXPECT_FALSE(npc->path().empty()) << "it walked a path";
  const engine::Vec3 at = npc->transform().position();
  seconds(1);
  EXPECT_LT(engine::Vec3::distance(at, npc->transform().position()), 0.01f)
      << "it stays put rather than pressing on";
  EXPECT_LT(engine::Vec3::distance(at, {6, at.y, -8}), 5.0f) << "beside the pen";
  EXPECT_GT(engine::Vec3::distance(at, {6, at.y, -8}), 2.0f) << "not through its walls";
}

}  // namespace

TEST_F(NpcTest, WalkingDownASlopeKeepsToIt) {
  // A landing 3.6 m up, then a ramp falling 20 degrees towards +z to the floor at z = 5.
  auto solid = [&](const char* name, engine::Vec3 at, engine::Quat turn, engine::Vec3 size) {
    engine::Object& o = e.createObject(name);
    o.setActive(false);  // a body takes its shape when enabled
    o.transform().setPosition(at);
    o.transform().setRotation(turn);
    o.addComponent<engine::BoxCollider>().size = size;
    o.setActive(true);
  };
  // 10.64 long at 20 degrees covers 10 m along z, from -5 to 5, and falls about 3.64 m. Its upper
  // edge thus meets the landing at 3.6 m and its lower edge the floor at 0.
  solid("Ramp", {0, 1.7f, 0}, engine::Quat::euler(20, 0, 0), {6, 0.2f, 10.64f});
  solid("Floor", {0, -0.5f, 10}, engine::Quat::identity(), {20, 1, 12});
  solid("Landing", {0, 3.1f, -7}, engine::Quat::identity(), {6, 1, 4});  // its top at 3.6 m
  kit::NPCAI& walker = character("Walker", {0, 0, 0});
  // character() returns an active object. It is switched off while the body gets its height and
  // radius, then on again, so that the body is made with these sizes.
  walker.object().setActive(false);
  walker.object().setLayer(13);  // out of the way of the ground probe
  auto& body = walker.object().addComponent<engine::CharacterBody>();
  body.height = 1.8f;
  body.radius = 0.4f;
  walker.object().setActive(true);
  auto groundUnder = [&](engine::Vec3 p) {
    // The mask leaves out layer 13, or the ray from above would strike the walker instead of the
    // ground.
    auto hit = e.physicsBridge().raycast({p.x, 20, p.z}, {0, -1, 0}, 40, ~(1u << 13));
    // With no ground below, -100 makes the floating check fail instead of passing unnoticed.
    return hit ? hit->point.y : -100.0f;
  };
  // 0.9 is half the body's height of 1.8, as the position is the body's middle; the last 4 mm keep
  // its feet just clear of the landing.
  walker.transform().setPosition({0, 3.6f + 0.9f + 0.004f, -8});  // on the landing above it
  ASSERT_GT(groundUnder({0, 0, -3}), groundUnder({0, 0, 3}) + 2) << "the ramp falls towards +z";
  ASSERT_NEAR(groundUnder({0, 0, -8}), 3.6f, 0.01f);
  e.navigation().rebuild();
  step(5);
  walker.walkTo({0, 0, 11});
  // Up to 8 s; it ends early on arrival.
  for (int i = 0; i < 400 && !walker.goalReached; ++i) {
    step();
    const engine::Vec3 p = walker.transform().position();
    // The slope drops about 0.36 m for each metre along z, so a walker that kept its height would
    // break the 0.3 m limit within the first metre.
    EXPECT_LT(p.y - 0.9f, groundUnder(p) + 0.3f) << "floating over the slope at z = " << p.z;
  }
  // The ramp ends at z = 5, so z = 8 is well out on the floor.
  EXPECT_GT(walker.transform().position().z, 8)
      << "it got down (stopped at z = " << walker.transform().position().z << ")";
}
