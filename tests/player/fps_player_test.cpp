// FPSPlayer on the player fixture level (tests/scenarios/player/scenes, which uses the shipped
// templates): start-up, vitals and damage, death and restart, and the frame loop.
#include "player/fps_player.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/character_kit/kit_math.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/widgets/camera.h"
#include "player/damage_indicator.h"
#include "player/player_rules.h"

using namespace game;

namespace {

using engine::Color;
using engine::Object;

// Every step of the tests advances this much real time, 50 frames to the second, so 0.5 s is 25
// frames.
constexpr float kFrame = 0.02f;

// Owns the engine and hands out parts of the loaded level. The accessors search again on each call
// instead of keeping pointers, so they stay right after SetUp() has replaced the engine in the
// middle of a test. References a test took before that point belong to the old engine and must be
// fetched again.
class PlayerLevel : public ::testing::Test {
 protected:
  // A fresh engine with the fixture level loaded; tables of cases call it once per case.
  void SetUp() override {
    // The new engine is built first and the old one is then destroyed with its scene, so objects,
    // one-shot counts and clock all begin afresh for the next case.
    e = std::make_unique<engine::Engine>();
    engine::installSceneList(*e,
                             std::string(CAMPAIGN_SOURCE_DIR) + "/tests/scenarios/player/scenes");
    ASSERT_TRUE(e->loadSceneNow("playerlevel"));
  }

  // Runs start-up (the first frame), after `prepare` has adjusted the fresh player.
  void start(const std::function<void(FPSPlayer&)>& prepare = {}) {
    // The scene's components exist once it is loaded but have not started, so a change made here
    // is what start-up reads. The same change made after start() would come too late for anything
    // fixed at start-up, such as which need displays are created.
    if (prepare) prepare(player());
    step();
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) e->step(kFrame);
  }
  // Rounds to whole frames because 0.02 has no exact binary form: a quotient that lands just under
  // a whole number would lose a frame if it were cut off. 0.16 s gives 8 frames, 0.3 s gives 15.
  void stepSeconds(float s) { step(static_cast<int>(std::lround(s / kFrame))); }

  // Needs a loaded level with a player in it, since the result is dereferenced unchecked; input()
  // and motor() rest on the same condition.
  FPSPlayer& player() { return *e->findComponent<FPSPlayer>(); }
  kit::InputControl& input() { return *player().getComponent<kit::InputControl>(); }
  kit::CharacterMotor& motor() { return *player().getComponent<kit::CharacterMotor>(); }
  Object& camera() { return engine::Camera::main(*e)->object(); }
  Object* find(const char* path) { return e->findByPath(path); }
  kit::HudReadout& readout(const char* path) {
    return *find(path)->getComponent<kit::HudReadout>();
  }
  // Counts over the engine's whole life, not since the last call, so a test that expects a second
  // sound compares with 2. The clip must match exactly, and records of another kind or without a
  // clip are passed over.
  std::size_t oneShots(const std::string& clip) {
    std::size_t n = 0;
    for (const auto& r : e->trace().records())
      if (r.kind == "audio.one_shot")
        if (const auto* c = r.find("clip"); c && std::get<std::string>(*c) == clip) ++n;
    return n;
  }
  // Looks at root objects only, so an object with a parent is not counted. A destroyed object may
  // still be listed among the roots, hence the check for it.
  int count(const char* name) {
    int n = 0;
    for (Object* r : e->roots())
      if (r->name() == name && !r->destroyed()) ++n;
    return n;
  }
  // Switches to the knife (weapon 1: blocks melee when zoomed, defence 0.75) and zooms.
  void raiseKnifeBlock() {
    // Needs a started player, because the weapon components are found at start-up.
    player().weaponInventoryComponent->SelectWeapon(1);
    // Gives the weapon change time to finish; the check that follows recognises the knife by its
    // swing delay, so a slower change fails here and not in the block tests.
    stepSeconds(0.5f);
    ASSERT_EQ(player().currentWeaponComponent->meleeSwingDelay, 0.25f);
    // Set directly, not through the zoom input. The input is still up, so callers deliver the hit
    // before running another frame, or set the flag again just before the hit.
    player().zoomed = true;
  }
  // The offset is along the world's axes and is not turned with the player. The tests treat +z as
  // the front, which holds while the player keeps the level's starting direction. The engine owns
  // the object, so the reference is good only as long as that engine.
  engine::Transform& attackerAt(const engine::Vec3& offset) {
    Object& a = e->createObject("Attacker");
    a.transform().setPosition(player().transform().position() + offset);
    return a.transform();
  }

  std::unique_ptr<engine::Engine> e;
};

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// The product is the cosine of half the angle between them; a tolerance of 1e-6 therefore accepts
// a difference of about 0.16 degrees.
bool sameRotation(const engine::Quat& a, const engine::Quat& b) {
  return std::fabs(std::fabs(kit::dot(a.normalized(), b.normalized())) - 1) < 1e-6f;
}

// ---- start-up ----

TEST_F(PlayerLevel, StartUpDissolvesTheTemplateRootAndFindsTheKit) {
  start();
  FPSPlayer& p = player();
  // With the root gone the player must stand at the top of the scene itself, which the next check
  // confirms by its missing parent.
  EXPECT_EQ(count("PlayerTemplate"), 0);
  EXPECT_EQ(p.object().parent(), nullptr);
  EXPECT_EQ(p.mainCamTransform.get(), &camera());
  EXPECT_EQ(p.cameraControlComponent.get(), camera().getComponent<kit::CameraControl>());
  // Mouse look and the menu sit on the camera's parent, while the camera control is on the camera
  // object.
  EXPECT_EQ(p.mouseLookComponent.get(), camera().parent()->getComponent<kit::MouseLook>());
  EXPECT_EQ(p.inGameMenuComponent.get(), camera().parent()->getComponent<kit::InGameMenu>());
  ASSERT_TRUE(p.weaponObj);
  EXPECT_EQ(p.weaponObj->name(), "Weapons");
  EXPECT_TRUE(p.weaponInventoryComponent && p.weaponEffectsComponent && p.ironSightsComponent &&
              p.inputComponent && p.movementComponent && p.worldRecenterComponent &&
              p.weaponPivotComponent);
  EXPECT_EQ(p.npcRegistryComponent.get(), find("NPC Manager")->getComponent<kit::NPCRegistry>());
  // The order of the sources carries meaning: the first plays general effects, the second the hit
  // marker.
  ASSERT_EQ(p.aSources.size(), 2u);
  EXPECT_EQ(p.otherfx.get(), p.aSources[0].get());
  EXPECT_EQ(p.hitmarkfx.get(), p.aSources[1].get());
  EXPECT_EQ(p.otherfx->spatialBlend, 0);
  EXPECT_EQ(p.hitmarkfx->spatialBlend, 0);
}

TEST_F(PlayerLevel, StartUpSwitchesOffTheLayerPairs) {
  start();
  const int off[][2] = {{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}};
  for (const auto& pair : off)
    EXPECT_FALSE(e->physicsBridge().layersCollide(pair[0], pair[1])) << pair[0] << "-" << pair[1];
  // Pairs that must be left on. They share layers 11 and 8 with the list above, so switching off a
  // whole layer instead of single pairs would fail here.
  EXPECT_TRUE(e->physicsBridge().layersCollide(11, 11));
  EXPECT_TRUE(e->physicsBridge().layersCollide(8, 9));
}

TEST_F(PlayerLevel, StartUpSetsTimeScaleOneAndTheFixedStep) {
  e->setTimeScale(0.4f);
  e->setFixedDeltaTime(0.007f);  // as a level left in slow motion leaves it
  start();
  // Bullet time rescales the physics step from the one the game is made for, never from what
  // the last scene left running, which would shrink it again on every play.
  EXPECT_EQ(player().initialFixedTime, e->settings().fixedDeltaTime);
  EXPECT_EQ(e->time().fixedDeltaTime, e->settings().fixedDeltaTime);
  EXPECT_EQ(e->timeScale(), 1);
  EXPECT_EQ(player().usePressTime, 0);
  EXPECT_EQ(player().useReleaseTime, -8);
}

TEST_F(PlayerLevel, CrosshairStartsTransparentWhenDisabled) {
  // Switching the crosshair off leaves its object in place and takes the alpha to 0; the pickup
  // reticle keeps its own alpha of 0.5.
  start([](FPSPlayer& p) { p.crosshairEnabled = false; });
  EXPECT_EQ(player().reticleColor.a, 0);
  EXPECT_EQ(player().CrosshairGuiTexture->color.a, 0);
  EXPECT_EQ(player().pickupReticleColor.a, 0.5f);
  EXPECT_FALSE(player().hitmarkerGuiTexture->enabled());
}

TEST_F(PlayerLevel, CrosshairStartsAtQuarterAlphaWhenEnabled) {
  start();
  EXPECT_EQ(player().reticleColor.a, 0.25f);
  EXPECT_EQ(player().CrosshairGuiTexture->color.a, 0.25f);
  EXPECT_EQ(player().CrosshairGuiTexture->texture.path, "player/reticle_aim");
  EXPECT_EQ(player().hitmarkerGuiTexture->texture.path, "player/reticle_hit");
  // Positions are fractions of the screen, so 0.5, 0.5 is the centre.
  EXPECT_EQ(player().CrosshairGuiObjInstance->transform().position(),
            (engine::Vec3{0.5f, 0.5f, 0}));
}

// A blow from somewhere puts the mark on the ring on that side of the view for a moment; a blow
// from nowhere (a fall, hunger) puts none.
TEST_F(PlayerLevel, TheDamageMarkShowsWhereTheBlowCameFrom) {
  start();
  // The indicator is built here by hand: a holder, and a hidden child that serves as the mark. The
  // marker has to be assigned before the next frame runs.
  Object& hud = e->createObject("DamageDirection");
  Object& mark = e->createObject("Mark", &hud);
  mark.setActive(false);
  auto& indicator = hud.addComponent<DamageIndicator>();
  indicator.marker = &mark;
  const engine::Transform& view = camera().transform();
  struct Case {
    const char* side;
    engine::Vec3 from;  // in the camera's own space
    float x, y;         // where the mark goes, on a ring of `radius`
  } cases[] = {{"ahead", {0, 0, 10}, 0, 1},
               {"behind", {0, 0, -10}, 0, -1},
               {"right", {10, 0, 0}, 1, 0},
               {"left", {-10, 0, 0}, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    // Refilled for each case so that earlier blows do not add up.
    player().hitPoints = 100;
    Object& shooter = e->createObject("Shooter");
    // Turns the offset from camera space into a world position at the moment of the blow, so sway
    // from earlier frames does not spoil the expected side.
    shooter.transform().setPosition(view.transformPoint(c.from));
    player().ApplyDamage(5, &shooter.transform(), false);
    step();
    ASSERT_TRUE(mark.activeSelf());
    // Within a few degrees: the view sways a little as the player stands.
    EXPECT_NEAR(mark.transform().localPosition().x, c.x * indicator.radius,
                0.2f * indicator.radius);
    // Where a coordinate should be 0, a fifth of the radius lets the mark stray about 11 degrees
    // along the ring, far less than the 90 degrees between cases.
    EXPECT_NEAR(mark.transform().localPosition().y, c.y * indicator.radius,
                0.2f * indicator.radius);
    stepSeconds(indicator.showFor + 0.1f);
    EXPECT_FALSE(mark.activeSelf()) << "gone a moment later";
    e->destroy(&shooter);
  }
  // Runs after the last mark has gone out, so a mark seen now could only come from this blow.
  player().ApplyDamage(5, nullptr, false);
  step();
  EXPECT_FALSE(mark.activeSelf());
}

// A hit shows the marker for 0.3 s in its own colour; a kill shows it red, for 0.5 s.
TEST_F(PlayerLevel, AKillMarkerIsToldFromAHitMarker) {
  start();
  // 0.4 s is the telling moment: the hit marker is already gone while the kill marker is still up.
  struct Case {
    bool kill;
    float after;  // seconds
    bool shown;
  } cases[] = {{false, 0.1f, true},
               {false, 0.4f, false},
               {true, 0.1f, true},
               {true, 0.4f, true},
               {true, 0.6f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.kill ? "kill" : "hit") << " after " << c.after);
    // Longer than either marker lasts, so each case starts with the marker hidden.
    stepSeconds(1);
    player().onHitConfirmed();
    // A kill is reported after its hit, so the second call must both recolour and prolong a marker
    // that is already showing.
    if (c.kill) player().onKillConfirmed();
    stepSeconds(c.after);
    const engine::GuiTexture& marker = *player().hitmarkerGuiTexture;
    EXPECT_EQ(marker.enabled(), c.shown);
    if (c.shown) {
      // Works in both directions: a kill must have the kill colour and a plain hit must not.
      EXPECT_EQ(marker.color == player().killmarkerColor, c.kill);
    }
  }
}

TEST_F(PlayerLevel, HiddenHealthDisplayIsStillSetUp) {
  start([](FPSPlayer& p) {
    p.showHealth = false;
    p.hitPoints = 87.25f;
  });
  Object* d = player().healthGuiObjInstance.get();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->activeSelf());
  EXPECT_EQ(player().healthReadout->value, 87.25f) << "start-up shows the value unrounded";
  // Health has two readouts, and the damage tests check both because each has to be given the new
  // value; hunger has one.
  ASSERT_EQ(player().healthReadouts.size(), 2u);
  EXPECT_EQ(player().healthReadouts[1]->value, 87.25f);
  EXPECT_EQ(player().healthGuiText.get(), d->getComponent<engine::Text>());
}

TEST_F(PlayerLevel, NeedDisplaysExistOnlyForNeedsInUse) {
  start([](FPSPlayer& p) {
    p.usePlayerHunger = true;
    p.hungerPoints = 12.5f;
  });
  FPSPlayer& p = player();
  // Thirst was left unused, so its object, readouts and text must all be absent. Code that touches
  // a need's display has to allow for that.
  ASSERT_TRUE(p.hungerGuiObjInstance);
  EXPECT_EQ(p.hungerReadout->value, 12.5f);
  ASSERT_EQ(p.hungerReadouts.size(), 1u);
  ASSERT_TRUE(p.hungerReadout->bar);
  EXPECT_EQ(p.hungerReadout->second, 100) << "the bar's full length is the ceiling";
  EXPECT_TRUE(p.HungerGUIText);
  EXPECT_FALSE(p.thirstGuiObjInstance);
  EXPECT_FALSE(p.thirstReadout);
  EXPECT_TRUE(p.thirstReadouts.empty());
  EXPECT_FALSE(p.ThirstGUIText);
}

TEST_F(PlayerLevel, KeptTemplateRootStaysWhenNotRemoved) {
  start([](FPSPlayer& p) { p.removeTemplateRoot = false; });
  EXPECT_EQ(count("PlayerTemplate"), 1);
  EXPECT_EQ(player().object().parent()->name(), "PlayerTemplate");
}

// ---- damage ----

TEST_F(PlayerLevel, UnblockedHitLowersHitPointsFlashesSoundsAndKicks) {
  start();
  FPSPlayer& p = player();
  p.painBig = {};  // no pain sound, so the kick's two draws are the next ones
  const engine::Quat before = camera().transform().localRotation();
  const engine::Vec3 euler = camera().transform().localEulerAngles();
  // A copy of the generator yields the numbers the hit is about to draw without using them up. Any
  // extra draw inside ApplyDamage before the kick would shift the sequence and fail the test.
  std::mt19937_64 copy = e->random();
  // The remainder runs from 0 to 200, so the value passed on lies between -100 and 100 before it
  // is pushed away from zero.
  auto draw = [&] { return player_rules::pushFromZero(static_cast<int>(copy() % 201) - 100); };
  // The declarators are initialised from left to right, so the first draw turns the view about x
  // and the second about y. Swapping them would predict a different kick.
  const int a = draw(), b = draw();
  const engine::Quat target = engine::Quat::euler(euler.x - static_cast<float>(a),
                                                  euler.y - static_cast<float>(b), euler.z);

  p.ApplyDamage(10);
  EXPECT_EQ(p.hitPoints, 90);
  EXPECT_EQ(p.healthReadout->value, 90);
  EXPECT_EQ(p.healthReadouts[1]->value, 90);
  EXPECT_EQ(p.healthGuiText->color, p.healthReadout->textColor);
  EXPECT_EQ(p.painFadeColor, (Color{0.221f, 0, 0, 2.0f}));
  Object* flash = e->find("PainFlash");
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->getComponent<engine::GuiTexture>()->color.a, 2.0f);
  EXPECT_EQ(p.timeLastDamaged, e->now());
  // The kick goes 15% of the way from the old rotation to the target, all within the call, since
  // no frame has run.
  EXPECT_TRUE(
      sameRotation(camera().transform().localRotation(), kit::slerp(before, target, 0.15f)));
  // Guards the check above: it would also pass if the target happened to equal the starting
  // rotation and nothing moved.
  EXPECT_FALSE(sameRotation(camera().transform().localRotation(), before));
}

TEST_F(PlayerLevel, HitChoosesThePainSoundAndSpacesThem) {
  start();
  FPSPlayer& p = player();
  // Over this test hit points run 100, 90, 50, 19, 18.
  p.ApplyDamage(10);
  EXPECT_EQ(oneShots("player/pain_little"), 1u);
  // Holds the earliest time for the next pain sound, drawn between 0.5 and 0.75 s ahead.
  EXPECT_GE(p.gotHitTimer, e->now() + 0.5f);
  EXPECT_LE(p.gotHitTimer, e->now() + 0.75f);
  p.ApplyDamage(40);  // within the spacing: no sound
  EXPECT_EQ(oneShots("player/pain_big") + oneShots("player/pain_little"), 1u);
  // Past the longest spacing of 0.75 s, so the next sound is allowed whatever was drawn.
  stepSeconds(0.8f);
  p.ApplyDamage(31);  // heavy hit
  EXPECT_EQ(oneShots("player/pain_big"), 1u);
  stepSeconds(0.8f);
  p.ApplyDamage(1);  // light, but hit points now below 40
  EXPECT_EQ(oneShots("player/pain_big"), 2u);
}

TEST_F(PlayerLevel, HealthDisplayRoundsAndColoursAfterAHit) {
  struct Case {
    float damage;
    float shown;
    bool red, yellow;
  };
  // The number shown is rounded with halves going to the even neighbour, but the colour is chosen
  // from the unrounded hit points. 100 - 74.5 = 25.5 shows 26 and is yellow, being above the red
  // limit of 25. 100 - 59.5 = 40.5 shows 40 yet keeps its own colour, being above the yellow limit
  // of 40.
  const Case cases[] = {{75, 25, true, false},
                        {74.5f, 26, false, true},
                        {60, 40, false, true},
                        {59.5f, 40, false, false}};
  start();
  FPSPlayer& p = player();
  for (const Case& c : cases) {
    p.hitPoints = 100;
    p.ApplyDamage(c.damage);
    EXPECT_EQ(p.healthReadout->value, c.shown) << c.damage;
    EXPECT_EQ(p.healthReadouts[1]->value, c.shown) << c.damage;
    const Color expected = c.red      ? Color::red()
                           : c.yellow ? player_rules::kYellow
                                      : p.healthReadout->textColor;
    EXPECT_EQ(p.healthGuiText->color, expected) << c.damage;
  }
}

TEST_F(PlayerLevel, BlockedMeleeHitFromTheFront) {
  start();
  raiseKnifeBlock();
  FPSPlayer& p = player();
  const engine::Quat before = camera().transform().localRotation();
  const engine::Vec3 euler = camera().transform().localEulerAngles();
  std::mt19937_64 copy = e->random();
  auto draw = [&] { return player_rules::pushFromZero(static_cast<int>(copy() % 201) - 100); };
  const int a = draw(), b = draw();
  const engine::Quat target = engine::Quat::euler(euler.x - static_cast<float>(a),
                                                  euler.y - static_cast<float>(b), euler.z);
  // Taken before the hit, so the later check asks whether the blocked blow added a flash, whatever
  // was there already.
  const int flashes = count("PainFlash");

  // The knife's defence of 0.75 lets a quarter through: 40 * 0.25 = 10, leaving 90.
  p.ApplyDamage(40, &attackerAt({0, 0, 2}), true);
  EXPECT_EQ(p.hitPoints, 90);
  EXPECT_EQ(oneShots("weapons/knife_block"), 1u);
  EXPECT_EQ(count("PainFlash"), flashes);
  EXPECT_EQ(oneShots("player/pain_little") + oneShots("player/pain_big"), 0u);
  // A blocked hit still kicks the view and uses the same two draws, but moves 2.5% of the way to
  // the target where an open hit moves 15%.
  EXPECT_TRUE(
      sameRotation(camera().transform().localRotation(), kit::slerp(before, target, 0.025f)));
  // The attacker stands straight ahead, which gives a value close to 1.
  EXPECT_GT(p.blockAngle, 0.99f);
  // The knife does not cancel its block on a hit: the block state ends with the hit instead.
  EXPECT_FALSE(p.blockState);
  EXPECT_TRUE(p.zoomed);
}

TEST_F(PlayerLevel, UnblockableHits) {
  struct Case {
    const char* what;
    engine::Vec3 from;
    bool melee;
  };
  const Case cases[] = {{"ranged, melee-only block", {0, 0, 2}, false},
                        {"from behind", {0, 0, -2}, true},
                        {"from the side", {2, 0, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case, because hit points, flashes and sounds are checked as totals
    // from a fresh start.
    SetUp();
    start();
    raiseKnifeBlock();
    player().ApplyDamage(40, &attackerAt(c.from), c.melee);
    // The full 40 goes through, with the flash that a blocked hit leaves out.
    EXPECT_EQ(player().hitPoints, 60);
    EXPECT_EQ(oneShots("weapons/knife_block"), 0u);
    EXPECT_EQ(count("PainFlash"), 1);
  }
}

// A swing leaves the knife open to a hit for its fire rate: the block holds only after that.
TEST_F(PlayerLevel, NoBlockRightAfterASwing) {
  struct Case {
    float after;  // seconds from the swing to the hit
    float hitPoints;
  };
  const Case cases[] = {{0.3f, 60}, {0.7f, 90}};  // the knife swings every 0.6 s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    SetUp();
    start();
    raiseKnifeBlock();
    FPSPlayer& p = player();
    p.zoomed = false;  // a raised block cannot swing
    // Fire is held for a single frame, so one swing is started and the wait below is measured from
    // it.
    input().fire = true;
    step();
    input().fire = false;
    ASSERT_EQ(p.currentWeaponComponent->shootStartTime, e->now()) << "it swung";
    stepSeconds(c.after);
    // Raised again with no frame in between, so the block depends only on the time since the
    // swing: 0.3 s is inside the knife's 0.6 s, 0.7 s is past it.
    p.zoomed = true;
    p.ApplyDamage(40, &attackerAt({0, 0, 2}), true);
    EXPECT_EQ(p.hitPoints, c.hitPoints);
    EXPECT_EQ(oneShots("weapons/knife_block"), c.hitPoints == 90 ? 1u : 0u);
  }
}

TEST_F(PlayerLevel, HitCancellingBlockEndsTheZoom) {
  start();
  raiseKnifeBlock();
  // The knife does not do this by itself, so the flag is forced to reach the other way of ending a
  // block. Here the zoom ends at once and the block state outlives the hit.
  player().currentWeaponComponent->hitCancelsBlock = true;
  player().ApplyDamage(40, &attackerAt({0, 0, 2}), true);
  EXPECT_EQ(player().hitPoints, 90);
  EXPECT_FALSE(player().zoomed);
  EXPECT_TRUE(player().blockState) << "kept until the zoom input is up";
  // The zoom input was never pressed in this test, so a single frame is enough to clear the state.
  step();
  EXPECT_FALSE(player().blockState);
}

TEST_F(PlayerLevel, InvulnerablePlayerKeepsHitPointsButFeelsTheHit) {
  start();
  FPSPlayer& p = player();
  p.invulnerable = true;
  stepSeconds(1);
  const engine::Quat before = camera().transform().localRotation();
  p.ApplyDamage(20);
  EXPECT_EQ(p.hitPoints, 100);
  EXPECT_EQ(p.timeLastDamaged, e->now());
  EXPECT_EQ(count("PainFlash"), 1);
  EXPECT_EQ(oneShots("player/pain_little"), 1u);
  EXPECT_FALSE(sameRotation(camera().transform().localRotation(), before));
}

TEST_F(PlayerLevel, DamageToTheDeadOnlyClamps) {
  start();
  FPSPlayer& p = player();
  // Anything this far below 1 already counts as dead, although it is above zero. Further damage
  // therefore neither lowers it nor shows a flash.
  p.hitPoints = 0.8f;
  p.ApplyDamage(10);
  EXPECT_EQ(p.hitPoints, 0.8f);
  EXPECT_EQ(count("PainFlash"), 0);
  // With negative values not shown, the same call brings the remainder to exactly 0, still without
  // a flash.
  p.showHpUnderZero = false;
  p.ApplyDamage(10);
  EXPECT_EQ(p.hitPoints, 0);
  EXPECT_EQ(count("PainFlash"), 0);
}

TEST_F(PlayerLevel, LethalHitRunsDie) {
  start();
  FPSPlayer& p = player();
  // Bullet time and the movement input are set beforehand so that Die has something to clear;
  // otherwise the checks below would hold without it.
  p.bulletTimeActive = true;
  motor().inputY = 1;
  p.ApplyDamage(150);
  // Hit points are not stopped at zero by default: 100 - 150 = -50.
  EXPECT_EQ(p.hitPoints, -50);
  EXPECT_FALSE(p.bulletTimeActive);
  EXPECT_EQ(oneShots("player/die"), 1u);
  EXPECT_EQ(motor().inputY, 0);
  EXPECT_TRUE(motor().cancelSprint);
  EXPECT_EQ(count("ScreenFade"), 2) << "start-up's fade-in and the death's fade-out";
}

TEST_F(PlayerLevel, DrowningDeathPlaysTheDrowningSound) {
  start();
  motor().drowning = true;
  player().Die();
  EXPECT_EQ(oneShots("player/die_drown"), 1u);
  EXPECT_EQ(oneShots("player/die"), 0u);
}

TEST_F(PlayerLevel, RestartStopsThePlayerAndDarkens) {
  start();
  FPSPlayer& p = player();
  // Slowed on purpose, so that the value of 1 below must come from RestartMap.
  e->setTimeScale(0.3f);
  p.currentWeaponComponent->shooting = true;
  input().fire = true;
  p.RestartMap();
  EXPECT_EQ(e->timeScale(), 1);
  EXPECT_TRUE(p.restarting);
  EXPECT_FALSE(p.currentWeaponComponent->shooting);
  EXPECT_TRUE(motor().cancelSprint);
  EXPECT_EQ(count("ScreenFade"), 2);
  EXPECT_FALSE(input().held(kit::Button::Fire)) << "input stops acting";
  // Bullet time no longer touches the time scale.
  e->setTimeScale(0.5f);
  // A running player would ease this scale back towards 1 frame by frame; after a restart it must
  // stay put.
  step(5);
  EXPECT_EQ(e->timeScale(), 0.5f);
}

// ---- healing and needs ----

TEST_F(PlayerLevel, Healing) {
  start();
  FPSPlayer& p = player();
  // 180 + 50 would be 230, so the result shows the ceiling of 200.
  p.hitPoints = 180;
  p.HealPlayer(50, false);
  EXPECT_EQ(p.hitPoints, 200);

  p.hitPoints = 50;
  p.HealPlayer(-10, false);  // a hit in disguise
  EXPECT_EQ(p.hitPoints, 40);
  EXPECT_EQ(count("PainFlash"), 1);
  EXPECT_EQ(oneShots("player/pain_little") + oneShots("player/pain_big"), 1u);

  // Taken after the previous blow's kick, so the comparison covers only the quiet change.
  const engine::Quat before = camera().transform().localRotation();
  p.hitPoints = 50;
  // With the second argument true the points and the readout change, but there is no new flash,
  // sound or kick; the one flash counted is left from the call before.
  p.HealPlayer(-5, true);  // need damage: quiet
  EXPECT_EQ(p.hitPoints, 45);
  EXPECT_EQ(count("PainFlash"), 1);
  EXPECT_TRUE(sameRotation(camera().transform().localRotation(), before));
  EXPECT_EQ(p.healthReadout->value, 45);
}

TEST_F(PlayerLevel, DeadPlayerIgnoresHealingAndNeeds) {
  start([](FPSPlayer& p) { p.usePlayerHunger = true; });
  FPSPlayer& p = player();
  p.hitPoints = 0.8f;
  p.hungerPoints = 10;
  p.HealPlayer(50, false);
  p.UpdateHunger(5);
  EXPECT_EQ(p.hitPoints, 0.8f);
  EXPECT_EQ(p.hungerPoints, 10);
}

TEST_F(PlayerLevel, NeedChangesClampAndColour) {
  start([](FPSPlayer& p) { p.usePlayerHunger = true; });
  FPSPlayer& p = player();
  struct Case {
    float before, change, after, shown;
    Color colour;
  };
  const Color own = p.hungerReadout->textColor;
  // Needs are clamped to 0 to 100: 20 - 30 gives 0, and 98 + 5 gives 100 in red. The last two
  // cases both show 65, but 65.4 is yellow and 65 is not, so the colour follows the unrounded
  // value.
  const Case cases[] = {{20, -30, 0, 0, own},
                        {98, 5, 100, 100, Color::red()},
                        {0, 65, 65, 65, own},
                        {0, 65.4f, 65.4f, 65, player_rules::kYellow}};
  for (const Case& c : cases) {
    p.hungerPoints = c.before;
    p.UpdateHunger(c.change);
    EXPECT_FLOAT_EQ(p.hungerPoints, c.after) << c.before << " + " << c.change;
    EXPECT_EQ(p.hungerReadout->value, c.shown);
    EXPECT_EQ(p.HungerGUIText->color, c.colour);
    // Each change also restarts the wait until the need next rises by itself.
    EXPECT_EQ(p.lastHungerTime, e->now());
  }
}

TEST_F(PlayerLevel, HungerRisesEveryIntervalAndStarvesAtTheCeiling) {
  start([](FPSPlayer& p) {
    p.usePlayerHunger = true;
    p.hungerInterval = 1;
    p.starveInterval = 0.5f;
  });
  FPSPlayer& p = player();
  // 55 frames, just past one interval of 1 s, so exactly one point has been added.
  stepSeconds(1.1f);
  EXPECT_EQ(p.hungerPoints, 1);
  p.UpdateHunger(200);  // to the ceiling
  EXPECT_EQ(p.hungerPoints, 100);
  // At the ceiling the first starvation damage, 5 points, comes on the very next frame because the
  // last one is longer ago than the interval.
  step();
  EXPECT_EQ(p.hitPoints, 95);
  EXPECT_EQ(p.timeLastDamaged, e->now());
  EXPECT_EQ(count("PainFlash"), 1);
  EXPECT_EQ(e->find("PainFlash")->getComponent<engine::GuiTexture>()->color, p.PainColor);
  // 0.4 s is short of the 0.5 s interval; the further 0.2 s makes 0.6 s, enough for one more loss
  // of 5.
  stepSeconds(0.4f);
  EXPECT_EQ(p.hitPoints, 95);
  stepSeconds(0.2f);
  EXPECT_EQ(p.hitPoints, 90);
}

TEST_F(PlayerLevel, NeedDamageKillsThroughDie) {
  // Hunger sends "Die" to the player's object, thirst calls it directly: both must end in Die.
  for (bool hunger : {true, false}) {
    SCOPED_TRACE(hunger ? "hunger" : "thirst");
    SetUp();
    start([hunger](FPSPlayer& p) {
      (hunger ? p.usePlayerHunger : p.usePlayerThirst) = true;
      (hunger ? p.hungerPoints : p.thirstPoints) = 100;
      (hunger ? p.lastStarveTime : p.lastThirstDmgTime) = -10;  // the last need damage is long past
      // One need damage of 5 takes 3 down to -2. Two frames run in all, so the value and the
      // single death sound also show that neither the damage nor the death repeats.
      p.hitPoints = 3;
    });
    step();
    EXPECT_EQ(player().hitPoints, -2);
    EXPECT_EQ(oneShots("player/die"), 1u);
    EXPECT_EQ(count("ScreenFade"), 2) << "start-up's fade-in and the death's fade-out";
  }
}

TEST_F(PlayerLevel, UnusedNeedHidesItsDisplay) {
  start([](FPSPlayer& p) { p.usePlayerHunger = true; });
  // Kept across the change, because the display is hidden and shown again as the same object, not
  // destroyed and remade.
  Object* d = player().hungerGuiObjInstance.get();
  player().usePlayerHunger = false;
  step();
  EXPECT_FALSE(d->activeSelf());
  player().usePlayerHunger = true;
  step();
  EXPECT_TRUE(d->activeSelf());
}

TEST_F(PlayerLevel, RegenerationWaitsForTheDelayAndStopsAtItsCeiling) {
  start([](FPSPlayer& p) {
    p.regenerateHealth = true;
    p.healthRegenDelay = 1;
  });
  FPSPlayer& p = player();
  p.ApplyDamage(60);
  // 0.2 s after the hit, well within the delay of 1 s, so nothing has come back yet. The next wait
  // brings the total to 1.4 s.
  step(10);
  EXPECT_EQ(p.hitPoints, 40);
  stepSeconds(1.2f);
  EXPECT_GT(p.hitPoints, 40);
  stepSeconds(3);
  EXPECT_GE(p.hitPoints, 100);
  // The ceiling is tested before points are added, so the last frame may overshoot. One frame at
  // 25 points a second adds 0.5, which puts the limit at 100.5 plus a little for rounding.
  EXPECT_LT(p.hitPoints, 100 + 25 * kFrame + 1e-3f) << "runs only below the ceiling";
}

// ---- the frame loop ----

TEST_F(PlayerLevel, HudNumberBarAndRewardButton) {
  struct Case {
    float hp;
    const char* text;
    float fill;
    bool button;
  };
  // The text drops the fraction, so 99.9 reads 99, while the bar is hit points over 100, held at
  // 1. The button appears below 100. Not-a-number must come out as 0 and an empty bar, because
  // converting it to an integer directly is undefined in C++.
  const Case cases[] = {{100, "100", 1, false},         {99.9f, "99", 0.999f, true},
                        {200, "200", 1, false},         {50.5f, "50", 0.505f, true},
                        {3e9f, "2147483647", 1, false},  // past the int range: clamped
                        {std::nanf(""), "0", 0, false}};
  start();
  Object* button = find("Canvas/OnScreen/HealthReward");
  for (const Case& c : cases) {
    player().hitPoints = c.hp;
    // The hit points were set directly, so it is the frame loop that has to bring the display up
    // to date.
    step();
    EXPECT_EQ(find("Canvas/OnScreen/Healthy")->getComponent<engine::Text>()->text, c.text) << c.hp;
    EXPECT_NEAR(find("Canvas/OnScreen/HealthBar")->getComponent<engine::Image>()->fillAmount(),
                c.fill, 1e-5f);
    if (!std::isnan(c.hp)) {
      EXPECT_EQ(button->activeSelf(), c.button) << c.hp;
    }
  }
}

TEST_F(PlayerLevel, ZoomModes) {
  struct Press {
    float held;
    bool zoomedWhileHeld, zoomedAfter;
  };
  struct Case {
    kit::ZoomMode mode;
    std::vector<Press> presses;
  };
  const Case cases[] = {
      // Hold: zoomed exactly while held.
      {kit::ZoomMode::Hold, {{0.1f, true, false}, {1.0f, true, false}}},
      // Toggle: each press switches, however long.
      {kit::ZoomMode::Toggle, {{0.1f, true, true}, {1.0f, false, false}, {0.5f, true, true}}},
      // Both: a tap shorter than 0.4 s switches, a longer hold zooms only while held.
      {kit::ZoomMode::Both, {{0.3f, true, true}, {0.3f, false, false}, {0.5f, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SetUp();
    start([&](FPSPlayer& p) {
      p.getComponent<kit::IronSights>()->zoomMode = static_cast<int>(c.mode);
    });
    // The zoom state carries over from press to press. In the third mode two taps switch it on and
    // off again, so the long hold starts unzoomed and ends unzoomed.
    for (const Press& p : c.presses) {
      SCOPED_TRACE(p.held);
      // Separates the presses, so each is timed from its own start.
      stepSeconds(0.5f);
      input().zoomHold = true;
      stepSeconds(p.held);
      EXPECT_EQ(player().zoomed, p.zoomedWhileHeld);
      input().zoomHold = false;
      step();
      EXPECT_EQ(player().zoomed, p.zoomedAfter);
    }
  }
}

// A tap is as long under bullet time as at full speed: the tap length is in game time, scaled
// by the time scale, so a press held 0.5 s of real time ends the zoom on release either way.
TEST_F(PlayerLevel, ZoomTapLengthFollowsTheTimeScale) {
  struct Case {
    bool bulletTime;
    float heldRealSeconds;
    bool zoomedAfter;
  };
  // 0.3 s is 15 frames and 0.5 s is 25, on either side of the 20 frames that make 0.4 s.
  const Case cases[] = {
      {false, 0.3f, true}, {false, 0.5f, false}, {true, 0.3f, true}, {true, 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "bullet time " << c.bulletTime << ", held " << c.heldRealSeconds);
    SetUp();
    start();  // both mode: a tap under 0.4 s toggles
    player().bulletTimeActive = c.bulletTime;
    // Lets the time scale settle at its slowed value first; a press made while it was still
    // changing would mix two speeds.
    stepSeconds(1.5f);
    ASSERT_EQ(e->timeScale(), c.bulletTime ? player().bulletTimeSpeed : 1);
    input().zoomHold = true;
    stepSeconds(c.heldRealSeconds);
    ASSERT_TRUE(player().zoomed);
    input().zoomHold = false;
    step();
    EXPECT_EQ(player().zoomed, c.zoomedAfter);
  }
}

// The shipped pistol keeps its sight at the centre while aiming down it, so aimed shots land
// where the player looks.
TEST_F(PlayerLevel, TheShippedPistolKeepsItsSightWhileAiming) {
  start([](FPSPlayer& p) { p.getComponent<kit::IronSights>()->zoomMode = 0; });
  input().zoomHold = true;
  step(3);
  ASSERT_TRUE(player().zoomed);
  EXPECT_TRUE(player().CrosshairGuiTexture->enabled());
}

TEST_F(PlayerLevel, ProneMovingEndsTheZoomAndTheCrosshairWaits) {
  start([](FPSPlayer& p) {
    p.getComponent<kit::IronSights>()->zoomMode = 0;
    // A weapon whose sight is its own: the crosshair goes while aiming down it.
    for (auto* w : p.object().getComponentsInChildren<kit::WeaponBehavior>(true))
      w->showZoomedCrosshair = false;
  });
  FPSPlayer& p = player();
  input().zoomHold = true;
  step(3);
  ASSERT_TRUE(p.zoomed);
  EXPECT_FALSE(p.CrosshairGuiTexture->enabled()) << "hidden while aiming down the sights";
  motor().prone = true;
  input().moveY = 1;
  step();
  // The time of the frame in which moving while prone ended the zoom. The input stays held after
  // it, and the recorded stop time must not creep forward with each further frame.
  const float stop = e->now();
  EXPECT_FALSE(p.zoomed);
  step(2);
  EXPECT_EQ(p.zoomStopTime, stop) << "marks the frame the zoom ended";
  EXPECT_FALSE(p.zoomed) << "no zoom while prone-moving";
  stepSeconds(0.1f);
  EXPECT_FALSE(p.CrosshairGuiTexture->enabled());
  // Counted from the stop, the crosshair is still hidden at 0.14 s and back at 0.30 s.
  stepSeconds(0.16f);
  EXPECT_TRUE(p.CrosshairGuiTexture->enabled());
}

TEST_F(PlayerLevel, ForeignSlowMotionEasesBackToOne) {
  start();
  e->setTimeScale(0.5f);
  step();
  // The scale rises by 3 per second of game time: 0.02 s at half speed is 0.01 s, so 0.5 becomes
  // 0.53.
  EXPECT_NEAR(e->timeScale(), 0.5f + 3 * kFrame * 0.5f, 1e-6f);
  // The physics step uses the scale the frame began with, 0.5, not the 0.53 it ended with.
  EXPECT_NEAR(e->time().fixedDeltaTime, 0.02f * 0.5f, 1e-7f);
  // One more frame would add 0.0576 and pass 1, so the scale must stop at exactly 1.
  e->setTimeScale(0.96f);
  step();
  EXPECT_EQ(e->timeScale(), 1);
  e->setTimeScale(0);
  step(3);
  EXPECT_EQ(e->timeScale(), 0) << "a frozen game is left alone";
}

TEST_F(PlayerLevel, SoundsFollowTheTimeScale) {
  start();
  player().bulletTimeActive = true;
  stepSeconds(1);
  EXPECT_NEAR(player().otherfx->pitch, e->timeScale(), 0.06f);
  EXPECT_LT(player().hitmarkfx->pitch, 0.5f);
}

TEST_F(PlayerLevel, TimedBulletTime) {
  start();
  FPSPlayer& p = player();
  p.startRoutine(p.ActivateBulletTime(1));
  // True with no frame run, so the routine acts as far as its first wait as soon as it is started.
  EXPECT_TRUE(p.bulletTimeActive);
  step(5);
  const float slowed = e->timeScale();
  EXPECT_LT(slowed, 1);
  // Already on: a second one ends at once and changes nothing.
  p.startRoutine(p.ActivateBulletTime(0.01f));
  step(2);
  EXPECT_TRUE(p.bulletTimeActive);
  // Seven frames have passed since the first routine began, at most 0.14 s of its 1 s, so more
  // than 0.8 s must remain.
  const float start = e->now();
  while (p.bulletTimeActive && e->frame() < 1000) step();
  EXPECT_GT(e->now() - start, 0.8f) << "measured in slowed game time";
  // The loop also gives up at frame 1000 so that it cannot hang; this check tells a finished
  // routine from one that ran out of frames.
  EXPECT_FALSE(p.bulletTimeActive);
}

TEST_F(PlayerLevel, CrosshairFollowsDeadZoneAim) {
  start();
  auto& look = *camera().parent()->getComponent<kit::MouseLook>();
  look.dzAiming = true;
  input().lookX = 3;  // inside the 5-degree dead zone: the aim moves, the view does not
  step();
  // The input lasts one frame, and the aim must keep its 3 degrees afterwards without swinging
  // back.
  input().lookX = 0;
  step(2);
  EXPECT_EQ(look.yaw, 0);
  EXPECT_EQ(look.aimOffset.x, 3);
  EXPECT_TRUE(player().dzAiming);
  EXPECT_GT(player().crosshairPos.x, 0.5f);
  EXPECT_NEAR(player().crosshairPos.y, 0.5f, 1e-3f);
  EXPECT_EQ(player().CrosshairGuiObjInstance->transform().position().x, player().crosshairPos.x)
      << "at 50 frames a second the crosshair snaps";
  // The hit marker has its own object and must be moved along with the crosshair, or hits would be
  // marked away from the aim.
  EXPECT_EQ(player().hitmarkerGuiObjInstance->transform().position(),
            player().CrosshairGuiObjInstance->transform().position());
  look.dzAiming = false;
  // Without dead zone aiming the crosshair returns to the centre, even though the aim had been
  // moved before.
  step(2);
  EXPECT_EQ(player().crosshairPos, (engine::Vec3{0.5f, 0.5f, 0}));
}

TEST_F(PlayerLevel, UseInputEdges) {
  start();
  FPSPlayer& p = player();
  step(5);
  EXPECT_TRUE(p.pickUpBtnState);
  // Set by hand so that it can be seen surviving the press and being cleared on release.
  p.pressButtonUpState = true;
  input().useHold = true;
  step();
  EXPECT_EQ(p.usePressTime, e->now());
  EXPECT_TRUE(p.useState);
  EXPECT_FALSE(p.pickUpBtnState);
  EXPECT_TRUE(p.pressButtonUpState) << "cleared only while the input is up";
  // Holding on for a few frames keeps the press and the release apart, so the release time below
  // cannot be mistaken for the press time.
  step(3);
  input().useHold = false;
  step();
  EXPECT_EQ(p.useReleaseTime, e->now());
  EXPECT_FALSE(p.useState);
  EXPECT_FALSE(p.pressButtonUpState);
  EXPECT_TRUE(p.pickUpBtnState);
}

}  // namespace
