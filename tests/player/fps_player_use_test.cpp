// FPSPlayer's use and pick-up step on the use fixture level: taps and holds on a pickup, the
// busy states, the pick-up reticles, commanding a friendly character, move orders and the
// backstab test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/character_kit/ammo_pickup.h"
#include "platform/character_kit/health_pickup.h"
#include "platform/character_kit/location_damage.h"
#include "platform/character_kit/weapon_pickup.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"
#include "player/use_prompt.h"
#include "use_level_fixture.h"

using namespace game;

namespace {

using engine::Object;
using player_test::UseLevel;

// Stands in for scene content that answers the use messages, in the order they arrive. The
// record outlives the recorder: a taken pickup destroys its object.
class UseRecorder : public engine::Component {
 public:
  // The argument is kept as a raw pointer, good for comparing identity but not for use, since the
  // object it names may be gone by the time a test reads the record. It is null for
  // ActivateObject, which takes no argument.
  struct Call {
    std::int64_t frame;
    std::string op;
    Object* arg;
  };
  // Copying this pointer shares the list itself, so a test that took its copy earlier still sees
  // calls that arrive later.
  std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
  void PickUpItem(Object* o) { calls->push_back({engine().frame(), "PickUpItem", o}); }
  void ActivateObject() { calls->push_back({engine().frame(), "ActivateObject", nullptr}); }
};
// The comma expression yields true after the registration has run, so initialising this constant
// registers the type before the tests start. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool reg = (engine::TypeRegistry::instance().add<UseRecorder>(
                                       "UseRecorder",
                                       [](auto& t) {
                                         t.op("PickUpItem", &UseRecorder::PickUpItem);
                                         t.op("ActivateObject", &UseRecorder::ActivateObject);
                                       }),
                                   true);

// Fixture with a player hurt enough to be healed, a health pack straight ahead that records what
// reaches it, a friend to the right and a guard to the left.
class UseStep : public UseLevel {
 public:
  // Table tests call this again for each case to start from a fresh level, so each member has to
  // be reassigned here or it would still refer to the previous level.
  void SetUp() override {
    UseLevel::SetUp();
    pack = find("HealthPack");
    // The recorder sits beside the pack's own pickup component, so one use both heals the player
    // and leaves a record.
    used = pack->addComponent<UseRecorder>().calls;
    usedOther = nullptr;
    // Leaves room for the pack's 25 points: a use shows as 75, and no use as 50.
    player().hitPoints = 50;
    // Lets the player's update notice the pack, so the pick-up reticle is already showing when a
    // test body begins.
    step(2);
  }
  // A usable box 1.5 m away at `yaw` degrees right of ahead, at eye height.
  Object& usableAt(const char* name, float yaw, const char* tag = "Usable") {
    Object& o = e->createObject(name);
    o.setTag(tag);
    // Degrees to radians. Yaw 0 gives (0, 1.6, 1.5), and yaw 45 gives about (1.06, 1.6, 1.06). The
    // position is in world space, so it counts on the player standing at the origin.
    const float r = yaw / 57.29578f;
    o.transform().setPosition({1.5f * std::sin(r), 1.6f, 1.5f * std::cos(r)});
    o.addComponent<engine::BoxCollider>().size = {0.4f, 0.4f, 0.4f};
    return o;
  }
  // Looked up on each call rather than cached, so it stays right after SetUp has run again.
  kit::NPCAI& friendNpc() { return on<kit::NPCAI>("Friend"); }

  // Dangles once the pack has been taken, so a test that checks for its removal has to look it up
  // by name.
  Object* pack = nullptr;
  std::shared_ptr<std::vector<UseRecorder::Call>> used;  // what reached the health pack
  // Stays null unless a case adds a second pickup, which is how the shared checks know whether to
  // look at it.
  std::shared_ptr<std::vector<UseRecorder::Call>> usedOther;
};

// The HUD's prompt names what use would do with what is in reach, and is gone with nothing.
TEST_F(UseStep, ThePromptNamesWhatUseWouldDo) {
  Object& hud = e->createObject("Prompt");
  Object& panel = e->createObject("Panel", &hud);
  auto& prompt = hud.addComponent<game::UsePrompt>();
  prompt.panel = &panel;
  auto expectPrompt = [&](const char* key) {
    step(2);
    const Object* target = player().useTarget.get();
    ASSERT_EQ(panel.activeSelf(), key != nullptr) << (key ? key : "nothing");
    if (key) {
      ASSERT_NE(target, nullptr);
      EXPECT_STREQ(game::UsePrompt::actionKey(*target), key);
    }
  };
  expectPrompt("use_health");  // the pack ahead
  aim(90);
  expectPrompt("use_follow");
  friendNpc().CommandNPC();
  expectPrompt("use_hold");
  aim(-90);
  expectPrompt(nullptr);  // a guard is no one to command
  aim(180);
  expectPrompt(nullptr);
}

TEST_F(UseStep, TapUsesThePickupInTheFrameAfterRelease) {
  // A press of 0.2 s counts as a tap, while one of 0.6 s, tried in later tests, does not.
  input().useHold = true;
  seconds(0.2f);
  input().useHold = false;
  step();
  EXPECT_TRUE(used->empty()) << "nothing in the frame of the release";
  step();
  ASSERT_EQ(used->size(), 2u);
  EXPECT_EQ((*used)[0].op, "PickUpItem");
  EXPECT_EQ((*used)[0].arg, &player().object());
  EXPECT_EQ((*used)[1].op, "ActivateObject");
  EXPECT_EQ((*used)[0].frame, (*used)[1].frame);
  EXPECT_EQ(player().hitPoints, 75) << "the health pack gave its 25";
  EXPECT_EQ(player().usePressTime, -8);
  EXPECT_FALSE(player().objToPickup);
  EXPECT_TRUE(motor().cancelSprint);
  step();
  EXPECT_EQ(find("HealthPack"), nullptr) << "taken packs go";
}

TEST_F(UseStep, SecondPressSoonAfterAReleaseUsesAtOnce) {
  // The pack has to survive a use here, otherwise a wrong second use would have no target left to
  // show up on.
  pack->getComponent<kit::HealthPickup>()->removeOnUse = false;
  tap(0.6f);  // a hold: nothing, but it leaves a release behind
  ASSERT_TRUE(used->empty());
  seconds(0.2f);
  input().useHold = true;
  step();
  // One use is two records, PickUpItem and ActivateObject, so a count of 2 means exactly one use.
  EXPECT_EQ(used->size(), 2u) << "used in the frame of the press";
  // Ten held frames would reveal a use that repeats while the button is down, and the three frames
  // after the release one that fires again as an ordinary tap.
  step(10);
  input().useHold = false;
  step(3);
  EXPECT_EQ(used->size(), 2u) << "one use per press";
}

TEST_F(UseStep, HoldsAndTapsOffTargetUseNothing) {
  const struct {
    const char* what;
    std::function<void(UseStep&)> during;
    float held;
  } cases[] = {
      {"held 0.6 s", {}, 0.6f},
      {"ends on another pickup",
       [](UseStep& t) {
         // The press began on the health pack, so the release over this box ends on a different
         // target than it started on. Neither of the two may be used.
         t.usedOther = t.usableAt("OtherPack", 45).addComponent<UseRecorder>().calls;
         t.aim(45);
       },
       0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    input().useHold = true;
    seconds(c.held);
    // Cases without a callback hold an empty std::function, which tests false; calling it would
    // throw.
    if (c.during) c.during(*this);
    input().useHold = false;
    step(5);
    EXPECT_TRUE(used->empty());
    if (usedOther) {
      EXPECT_TRUE(usedOther->empty());
      EXPECT_EQ(crosshairTexture(), "player/reticle_pickup") << "it still shows what it is";
    }
    EXPECT_EQ(player().hitPoints, 50);
  }
}

TEST_F(UseStep, TagIsExactAndCaseSensitive) {
  // Differs from the tag used by usableAt in the case of one letter.
  pack->setTag("usable");
  step(2);
  EXPECT_FALSE(player().crosshairTextureState);
  tap();
  EXPECT_TRUE(used->empty());
  EXPECT_EQ(crosshairTexture(), "player/reticle_aim");
  EXPECT_FALSE(player().objToPickup) << "a non-usable hit clears the press target";
}

// A small item beside the crosshair is in reach of use: 0.3 m off at 1.5 m, where the straight
// ray passes it by. Too far off, behind something, or the nearer of two by angle decides.
TEST_F(UseStep, AnItemNearTheCrosshairIsUsedThoughTheRayMissesIt) {
  const struct {
    const char* what;
    float x;           // the item's offset from the line of sight, 1.5 m ahead
    bool wall, decoy;  // a crate between; a second item 0.35 m off the other way
    bool used;
  } cases[] = {
      {"0.3 m off", 0.3f, false, false, true},
      {"0.3 m off, another 0.35 m off the other way", 0.3f, false, true, true},
      {"0.7 m off", 0.7f, false, false, false},
      {"0.3 m off behind a crate", 0.3f, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    e->destroy(pack);
    // A box takes its size when its body is made: made inactive, sized, then switched on.
    auto box = [&](const char* name, engine::Vec3 at, engine::Vec3 size) -> Object& {
      Object& o = e->createObject(name);
      o.setActive(false);
      o.transform().setPosition(at);
      o.addComponent<engine::BoxCollider>().size = size;
      o.setActive(true);
      return o;
    };
    auto place = [&](const char* name, float x) {
      Object& o = box(name, {x, 1.6f, 1.5f}, {0.2f, 0.2f, 0.2f});
      o.setTag("Usable");
      return o.addComponent<UseRecorder>().calls;
    };
    const auto item = place("Item", c.x);
    const auto decoy = c.decoy ? place("Decoy", -0.35f) : nullptr;
    if (c.wall) box("Crate", {0.2f, 1.6f, 0.8f}, {0.3f, 0.5f, 0.1f});
    step(3);
    EXPECT_EQ(player().useTarget.get(), c.used ? find("Item") : nullptr) << "the prompt's target";
    tap();
    EXPECT_EQ(item->size(), c.used ? 2u : 0u);
    if (decoy) {
      EXPECT_TRUE(decoy->empty());
    }
  }
}

// Each busy state, set while the tap is held: no use, the aiming reticle, no backstab.
TEST_F(UseStep, BusyPlayerUsesNothing) {
  // The cases with used set to true are near misses of a busy state. They show that the block
  // comes from the state itself and not from moving or from holding the sprint input. The sprint
  // delay is bracketed the same way: 0.3 s after a sprint still blocks, 0.5 s no longer does.
  const struct {
    const char* what;
    std::function<void(UseStep&)> busy;
    bool used;
  } cases[] = {
      {"reloading", [](UseStep& t) { t.player().ironSightsComponent->reloading = true; }, false},
      {"last reload step",
       [](UseStep& t) {
         t.player().weaponInventoryComponent->currentWeaponBehavior()->lastReload = true;
       },
       false},
      {"switching", [](UseStep& t) { t.player().weaponInventoryComponent->switching = true; },
       false},
      {"sprinting",
       [](UseStep& t) {
         t.input().sprint = true;
         t.input().moveY = 1;
         // The motor has to run a frame before its sprint state reflects the new input. The
         // assertion then confirms that the case really reached the state it is named for.
         t.step();
         ASSERT_TRUE(t.motor().sprintActive);
       },
       false},
      // Running in the kit's sense: the sprint input held, whichever way the player moves.
      {"sprint held, walking backward",
       [](UseStep& t) {
         t.input().sprint = true;
         t.input().moveY = -1;
         t.step();
         ASSERT_TRUE(t.motor().canRun);
         ASSERT_FALSE(t.motor().sprintActive);
       },
       false},
      {"walking forward without sprinting",
       [](UseStep& t) {
         t.input().moveY = 1;
         t.step();
         ASSERT_FALSE(t.motor().canRun);
       },
       true},
      {"sprint held forward where running is not allowed",
       [](UseStep& t) {
         // Sprint and forward are both held as in the sprinting case, but with running disallowed
         // the sprint does not start and the tap still works.
         t.motor().allowRun = false;
         t.input().sprint = true;
         t.input().moveY = 1;
         t.step();
         ASSERT_FALSE(t.motor().sprintActive);
       },
       true},
      {"0.3 s after a sprint", [](UseStep& t) { t.motor().sprintStopTime = t.e->now() - 0.3f; },
       false},
      {"0.5 s after a sprint", [](UseStep& t) { t.motor().sprintStopTime = t.e->now() - 0.5f; },
       true},
      {"carrying an object", [](UseStep& t) { t.motor().holdingObject = true; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The pick-up reticle must be up beforehand, or the later checks for the aiming reticle would
    // pass without anything having changed.
    ASSERT_TRUE(player().crosshairTextureState);
    ASSERT_EQ(crosshairTexture(), "player/reticle_health");
    // Set by hand so that finding it false at the end proves the busy step cleared it.
    player().canBackstab = true;
    input().useHold = true;
    seconds(0.1f);
    c.busy(*this);
    input().useHold = false;
    // One frame for the release and one for the use that would follow it.
    step(2);
    EXPECT_EQ(!used->empty(), c.used);
    // After a successful use the player is healed, so the checks below hold for blocked cases
    // alone.
    if (c.used) continue;
    EXPECT_EQ(player().hitPoints, 50);
    EXPECT_FALSE(player().crosshairTextureState);
    EXPECT_EQ(crosshairTexture(), "player/reticle_aim");
    EXPECT_EQ(player().CrosshairGuiTexture->color, player().reticleColor);
    EXPECT_FALSE(player().canBackstab);
  }
}

// What the pick-up reticle tells for each kind of usable target in reach.
TEST_F(UseStep, ReticleTellsWhatATapWouldDo) {
  enum Kind { Health, Ammo, Weapon, Plain };
  const struct {
    const char* what;
    Kind kind;
    const char* own;
    bool owned, removedOnUse, full, addsToTotal, swapReticle;
    const char* shown;
  } cases[] = {
      {"health pack, own", Health, "own/health", false, true, false, true, true, "own/health"},
      {"health pack, none", Health, "", false, true, false, true, true, "player/reticle_pickup"},
      {"ammo box, own", Ammo, "own/ammo", false, true, false, true, true, "own/ammo"},
      {"plain usable", Plain, "", false, true, false, true, true, "player/reticle_pickup"},
      {"new weapon, room", Weapon, "own/rifle", false, true, false, true, true, "own/rifle"},
      {"new weapon, full", Weapon, "own/rifle", false, true, true, true, true,
       "player/reticle_swap"},
      // Taking it swaps nothing out, so the swap reticle would tell a lie.
      {"new weapon, full, adds nothing to the total", Weapon, "own/rifle", false, true, true, false,
       true, "own/rifle"},
      {"new weapon, full, no swap reticle", Weapon, "own/rifle", false, true, true, true, false,
       "own/rifle"},
      {"owned, taken on use", Weapon, "own/rifle", true, true, true, true, true, "own/rifle"},
      {"owned, kept on use", Weapon, "own/rifle", true, false, false, true, true,
       "player/reticle_nopickup"},
      {"owned, taken, no reticle of its own", Weapon, "", true, true, false, true, true,
       "player/reticle_pickup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    e->destroy(pack);
    Object& target = usableAt("Target", 0);
    const engine::Texture own{c.own};
    kit::WeaponInventory& inventory = *player().weaponInventoryComponent;
    if (c.kind == Health) target.addComponent<kit::HealthPickup>().pickupReticle = own;
    if (c.kind == Ammo) target.addComponent<kit::AmmoPickup>().pickupReticle = own;
    if (c.kind == Weapon) {
      Object& rifle = e->createObject("Rifle", player().weaponObj.get());
      rifle.setActive(false);
      auto& weapon = rifle.addComponent<kit::WeaponBehavior>();
      weapon.haveWeapon = c.owned;
      weapon.addsToTotalWeaps = c.addsToTotal;
      inventory.weaponOrder.emplace_back(&rifle);
      auto& pickup = target.addComponent<kit::WeaponPickup>();
      pickup.weaponNumber = 2;
      pickup.pickupReticle = own;
      pickup.removeOnUse = c.removedOnUse;
    }
    if (c.full) inventory.maxWeapons = inventory.totalWeapons;
    player().useSwapReticle = c.swapReticle;
    step(3);
    EXPECT_TRUE(player().crosshairTextureState);
    EXPECT_EQ(player().pickupTex.path, c.shown);
    EXPECT_EQ(crosshairTexture(), c.shown);
    EXPECT_EQ(player().CrosshairGuiTexture->color, player().pickupReticleColor);
    EXPECT_EQ(player().CrosshairGuiTexture->color.a, 0.5f);
  }
}

// In third person the use ray starts half a metre past the player's eye, so the reach is
// measured from the player, not from the camera behind it.
TEST_F(UseStep, ThirdPersonReachIsMeasuredFromThePlayer) {
  pack->transform().setPosition({0, 1.6f, 2.5f});  // its near face 2.3 m ahead: out of reach
  e->physicsBridge().syncAll();                    // level geometry moved by hand
  step(3);
  EXPECT_FALSE(player().crosshairTextureState);
  player().cameraControlComponent->thirdPersonActive = true;
  seconds(3);  // the camera eases back behind the player
  // Pins the camera 2.5 m behind the player, which puts the pack's near face 4.8 m from it. The
  // ray starts 0.5 m past the eye, so 1.8 m remain to that face, and the pack that was out of
  // reach in first person is now within it.
  ASSERT_NEAR(player().mainCamTransform->transform().position().z, -2.5f, 1e-3f);
  EXPECT_TRUE(player().crosshairTextureState);
  EXPECT_EQ(crosshairTexture(), "player/reticle_health");
  tap();
  EXPECT_EQ(player().hitPoints, 75);
}

// A taller character reaches further by its extra eye height.
TEST_F(UseStep, ReachGrowsWithTheHeightModifier) {
  pack->transform().setPosition({0, 1.6f, 2.5f});  // its near face 2.3 m ahead: out of reach
  e->physicsBridge().syncStatic(*pack);            // level geometry moved by hand
  step(3);
  EXPECT_FALSE(player().crosshairTextureState);
  motor().playerHeightMod = 0.5f;
  step(3);
  EXPECT_TRUE(player().crosshairTextureState);
  EXPECT_EQ(crosshairTexture(), "player/reticle_health");
  tap();
  EXPECT_EQ(player().hitPoints, 75);
}

// The late step's aim ray (dead-zone aiming) is what the next press takes its target from: a
// tap begun on a pickup just out of reach uses it once it comes into reach. Without that ray the
// press takes the use ray's miss, and the tap uses nothing.
TEST_F(UseStep, PressTakesItsTargetFromTheLateStepsAimRay) {
  for (bool deadZoneAiming : {true, false}) {
    SCOPED_TRACE(deadZoneAiming ? "dead-zone aiming" : "centre aim");
    SetUp();
    look().dzAiming = deadZoneAiming;
    pack->transform().setPosition({0, 1.6f, 2.5f});  // its near face 2.3 m ahead: out of reach
    e->physicsBridge().syncStatic(*pack);
    step(3);
    ASSERT_FALSE(player().crosshairTextureState);
    EXPECT_EQ(player().hit.collider.get() != nullptr, deadZoneAiming);
    input().useHold = true;
    step();
    EXPECT_EQ(player().objToPickup.get() != nullptr, deadZoneAiming);
    pack->transform().setPosition({0, 1.6f, 1.5f});  // the player steps up to it
    e->physicsBridge().syncStatic(*pack);
    seconds(0.2f);
    input().useHold = false;
    step(2);
    EXPECT_EQ(player().hitPoints, deadZoneAiming ? 75 : 50);
  }
}

TEST_F(UseStep, ReticleOperationSwitchesTextureColourAndState) {
  FPSPlayer& p = player();
  p.pickupTex = {"x/pick"};
  // Called directly with no frame in between, so the player's own update can't change the reticle
  // before it is checked. Zero selects the texture in pickupTex, and the negative value below the
  // aiming one.
  p.UpdateReticle(0);
  EXPECT_EQ(crosshairTexture(), "x/pick");
  EXPECT_EQ(p.CrosshairGuiTexture->color, p.pickupReticleColor);
  EXPECT_TRUE(p.crosshairTextureState);
  p.UpdateReticle(-3);
  EXPECT_EQ(crosshairTexture(), "player/reticle_aim");
  EXPECT_EQ(p.CrosshairGuiTexture->color, p.reticleColor);
  EXPECT_FALSE(p.crosshairTextureState);
}

TEST_F(UseStep, FriendIsCommandedOncePerPress) {
  aim(90);
  EXPECT_EQ(player().npcUnderCrosshair.get(), &friendNpc());
  EXPECT_EQ(crosshairTexture(), "player/reticle_pickup");
  input().useHold = true;
  // A command that toggled on each held frame would flip ten times and end switched off again, so
  // this even count exposes a repeat.
  step(10);
  EXPECT_TRUE(friendNpc().followPlayer);
  input().useHold = false;
  step(2);
  EXPECT_TRUE(friendNpc().followPlayer) << "the release commands nothing";
  tap(0.1f);
  EXPECT_FALSE(friendNpc().followPlayer);
  // The friend is not following at this point, so without this flag the next tap would make it
  // follow again.
  friendNpc().followOnUse = false;
  tap(0.1f);
  EXPECT_FALSE(friendNpc().followPlayer);
  EXPECT_EQ(crosshairTexture(), "player/reticle_aim");
}

// A friend that died no longer answers commands: the aiming reticle, and a tap orders nothing.
TEST_F(UseStep, ADeadFriendIsNotCommanded) {
  // One point more than it has left, so the friend dies whatever health the level gave it.
  friendNpc().ApplyDamage(friendNpc().hitPoints + 1);
  ASSERT_TRUE(friendNpc().dead());
  aim(90);
  EXPECT_EQ(crosshairTexture(), "player/reticle_aim");
  tap(0.1f);
  EXPECT_FALSE(friendNpc().followPlayer);
}

TEST_F(UseStep, GuardIsNotCommanded) {
  aim(-90);
  // The guard is still recorded as the character under the crosshair, so a set npcUnderCrosshair
  // doesn't by itself mean that a tap will command it.
  EXPECT_EQ(player().npcUnderCrosshair.get(), &on<kit::NPCAI>("Guard"));
  EXPECT_EQ(crosshairTexture(), "player/reticle_aim");
  tap(0.1f);
  EXPECT_FALSE(on<kit::NPCAI>("Guard").followPlayer);
}

// Behind the player there is nothing within reach; looking down there hits the floor beyond it.
TEST_F(UseStep, MoveOrdersGoToTheFollowersAtMostEveryHalfSecond) {
  friendNpc().FollowPlayer();
  seconds(0.6f);
  aim(180, -30);
  input().useHold = true;
  step();
  const float first = e->now();
  ASSERT_TRUE(friendNpc().hasOrder);
  const engine::Vec3 point = friendNpc().orderedPoint;
  // From an eye height of 1.6 m, looking 30 degrees down meets the floor 1.6 / tan 30 = 1.6 *
  // sqrt(3), about 2.77 m away. It is negative because the player faces backward.
  EXPECT_NEAR(point.z, -1.6f * std::sqrt(3.0f), 0.05f);
  EXPECT_NEAR(point.y, 0, 1e-3f);
  EXPECT_EQ(player().moveCommandedTime, first);
  EXPECT_FALSE(on<kit::NPCAI>("Guard").hasOrder) << "only followers go";
  input().useHold = false;
  step();
  // At 45 degrees the floor point lies 1.6 m away, well apart from the first at 2.77 m, so an
  // order wrongly let through would visibly move the ordered point.
  aim(180, -45);
  input().useHold = true;
  step();
  EXPECT_EQ(friendNpc().orderedPoint, point) << "too soon after the last order";
  input().useHold = false;
  while (e->now() <= first + 0.5f) step();
  // The aim is unchanged since the refused press, so this one sends the friend to the 1.6 m point
  // now that half a second has passed.
  input().useHold = true;
  step();
  EXPECT_NEAR(friendNpc().orderedPoint.z, -1.6f, 0.05f);
  EXPECT_GT(player().moveCommandedTime, first + 0.5f);
}

TEST_F(UseStep, HeldUseGivesNoOrderWithoutAPress) {
  friendNpc().FollowPlayer();
  input().useHold = true;
  seconds(0.6f);  // held while aiming at the health pack
  // The button is still down from the press on the pack, so the floor comes under the crosshair
  // without a new press.
  aim(180, -30);
  seconds(0.5f);
  EXPECT_FALSE(friendNpc().hasOrder);
}

TEST_F(UseStep, BackstabNeedsAKnifeBehindALivingCharacter) {
  Object& head = e->createObject("Head", find("Guard"));
  head.setLayer(13);
  head.transform().setLocalPosition({0, 0.7f, 0});
  head.addComponent<engine::BoxCollider>().size = {0.8f, 0.4f, 0.8f};
  head.addComponent<kit::LocationDamage>();
  const struct {
    const char* what;
    int weapon;
    float yaw;
    std::function<void(UseStep&)> set;
    bool canBackstab;
  } cases[] = {
      {"knife behind the friend", 1, 90, {}, true},
      {"knife behind the guard's head zone", 1, -90, {}, true},
      {"pistol behind the friend", 0, 90, {}, false},
      {"knife, friend facing the player", 1, 90,
       [](UseStep& t) { t.friendNpc().transform().setRotation(engine::Quat::euler(0, -90, 0)); },
       false},
      {"knife, friend dead", 1, 90, [](UseStep& t) { t.friendNpc().ApplyDamage(500); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (player().weaponInventoryComponent->currentWeapon != c.weapon) {
      player().weaponInventoryComponent->SelectWeapon(c.weapon);
      seconds(0.5f);
    }
    friendNpc().transform().setRotation(engine::Quat::euler(0, 90, 0));
    if (c.set) c.set(*this);
    aim(c.yaw);
    EXPECT_EQ(player().canBackstab, c.canBackstab);
    aim(0);
    EXPECT_FALSE(player().canBackstab) << "a pickup is no character";
  }
}

}  // namespace
