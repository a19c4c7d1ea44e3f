// A weapon in hand: shots as rays that damage what they hit and confirm the hit to the player,
// the fire rate, reloading (whole clips and shell by shell), melee swings, blocking.
#include "platform/character_kit/weapon_behavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_player.h"
#include "platform/character_kit/damage_receiver.h"
#include "platform/character_kit/explosive.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/iron_sights.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/surface.h"
#include "platform/character_kit/weapon_effects.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/visual/mesh_renderer.h"
#include "platform/engine/widgets/camera.h"

namespace {

// Drives a kit weapon through whole engine frames and reads the outcome from public fields, the
// trace and the log. The WeaponTest fixture gives each test a new engine holding a player, a
// camera with a pistol beneath it, and a damageable box straight ahead. Test bodies set input
// fields, step the engine so that the weapon reads them, then check ammunition, hit counts and
// reload state. The WeaponImpacts tests build their own engines instead, because each row needs a
// differently made thing to strike. Times are counted in frames of 0.02 s, so step counts stand
// for durations.
constexpr float kFrame = 0.02f;

// The engine owns the objects and components; the raw pointers below are only views into it and
// hold good as long as the objects live. Nothing turns the camera, so shots travel along +z from
// the origin.
class WeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object& p = e.createObject("Player");
    player = &p.addComponent<kit_test::FakePlayer>();
    input = &p.addComponent<kit::InputControl>();
    sights = &p.addComponent<kit::IronSights>();
    engine::Object& cam = e.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    weapon = &e.createObject("Pistol", &cam).addComponent<kit::WeaponBehavior>();
    target = addBox("Target", {0, 0, 5}, true);
    // One frame passes before the test body, so each test starts from a weapon already set up,
    // with 12 bullets in the clip.
    step();
  }
  // Returns null for a box that takes no damage, so callers adding a plain wall ignore the result.
  kit::DamageReceiver* addBox(const char* name, engine::Vec3 at, bool damageable) {
    engine::Object& o = e.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>();
    return damageable ? &o.addComponent<kit::DamageReceiver>() : nullptr;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  engine::Engine e;
  kit_test::FakePlayer* player = nullptr;
  kit::InputControl* input = nullptr;
  kit::IronSights* sights = nullptr;
  kit::WeaponBehavior* weapon = nullptr;
  kit::DamageReceiver* target = nullptr;
};

TEST_F(WeaponTest, ShotDamagesWhatItHitsAndConfirmsTheHit) {
  input->fire = true;
  step();
  // The target starts at 100 and a default shot takes 25, leaving 75.
  EXPECT_EQ(target->hitPoints, 75);
  EXPECT_EQ(player->hits, 1);
  EXPECT_EQ(weapon->bulletsLeft, 11);
  // The shot goes off in the same frame that sees the trigger, so its start time equals the
  // current time exactly.
  EXPECT_EQ(weapon->shootStartTime, e.now());
  EXPECT_TRUE(weapon->shooting);
  input->fire = false;
  step();
  EXPECT_FALSE(weapon->shooting);
}

TEST_F(WeaponTest, FireRateSpacesTheShots) {
  input->fire = true;
  step(25);  // 0.5 s at 0.15 s a shot: 0, 0.15, 0.30, 0.45
  // Four shots from a clip of 12 leave 8; a fifth would be due at 0.60 s, after these 25 frames
  // have ended.
  EXPECT_EQ(weapon->bulletsLeft, 8);
  EXPECT_EQ(target->hitsTaken, 4);
}

TEST_F(WeaponTest, WallsAndMissesAreNoHits) {
  addBox("Wall", {0, 0, 2}, false);
  input->fire = true;
  step();
  EXPECT_EQ(target->hitsTaken, 0) << "the wall is in the way";
  EXPECT_EQ(player->hits, 0);
  // The bullet is spent whether or not the shot hurts something.
  EXPECT_EQ(weapon->bulletsLeft, 11);
}

// Marks stay where they are put, so only fixed ground and walls take them, just off the surface.
TEST_F(WeaponTest, ImpactMarksGoOnlyOnFixedSurfaces) {
  auto& fx = e.find("Camera")->addComponent<kit::WeaponEffects>();
  fx.impactMark = std::make_shared<engine::Template>(engine::Template{
      "Mark", [](engine::Engine& en) -> engine::Object* { return &en.createObject("Mark"); }});
  engine::Object& gate = e.createObject("Gate");
  gate.transform().setPosition({0, 0, 3});
  // The Rigidbody is what makes the gate count as moving; the wall below has a collider alone and
  // counts as fixed.
  gate.addComponent<engine::Rigidbody>();
  gate.addComponent<engine::BoxCollider>();
  struct Case {
    const char* what;
    bool gateThere, wallThere;
    // The expected rise in the mark count for this one shot, not the running total.
    int marks;
  } cases[] = {
      {"a character (the target)", false, false, 0},
      {"a moving gate", true, false, 0},
      {"a fixed wall", false, true, 1},
  };
  engine::Object& wall = e.createObject("Wall");
  // Nearer than both the gate at 3 and the target at 5, so whichever of them is active is struck
  // before the target.
  wall.transform().setPosition({0, 0, 2});
  wall.addComponent<engine::BoxCollider>();
  for (const Case& c : cases) {
    gate.setActive(c.gateThere);
    wall.setActive(c.wallThere);
    // Ten frames are 0.2 s, longer than the 0.15 s between shots, so the previous case's shot
    // cannot hold this one back.
    step(10);
    const int before = fx.impactMarkCount();
    input->fire = true;
    step();
    input->fire = false;
    EXPECT_EQ(fx.impactMarkCount() - before, c.marks) << c.what;
  }
  engine::Object* mark = e.find("Mark");
  ASSERT_NE(mark, nullptr);
  // The box is centred on z = 2 and its near face is at 1.5, so the mark must lie between 1.45 and
  // 1.5: in front of the face, by less than 0.05.
  EXPECT_LT(mark->transform().position().z, 1.5f) << "on the wall's near face, not inside it";
  EXPECT_GT(mark->transform().position().z, 1.45f);
  // The face looks back along -z, so a mark lying flat has its up axis pointing that way.
  EXPECT_GT(mark->transform().up().dot({0, 0, -1}), 0.999f) << "lying flat on that face";
}

// Marks are made once, at start, up to the limit; past it the oldest moves to the new place.
TEST_F(WeaponTest, ImpactMarksAreMadeOnceAndTheOldestMovesOn) {
  int made = 0;
  std::vector<engine::Object*> marks;
  engine::Object& cam = *e.find("Camera");
  cam.setActive(false);  // start runs once the effects are filled in
  auto& fx = cam.addComponent<kit::WeaponEffects>();
  fx.maxImpactMarks = 2;
  fx.impactMark = std::make_shared<engine::Template>(
      engine::Template{"Mark", [&](engine::Engine& en) -> engine::Object* {
                         // Counts each call of the template and keeps the marks in the order they
                         // were made, so the checks below can tell the older from the newer.
                         ++made;
                         marks.push_back(&en.createObject("Mark"));
                         return marks.back();
                       }});
  cam.setActive(true);
  std::vector<engine::Object*> walls;
  for (float z : {2.0f, 3.0f, 4.0f}) {
    walls.push_back(&e.createObject("Wall"));
    walls.back()->transform().setPosition({0, 0, z});
    walls.back()->addComponent<engine::BoxCollider>();
    walls.back()->setActive(false);
  }
  step();
  // Both marks exist after one frame, before a shot has been fired.
  ASSERT_EQ(made, 2);
  EXPECT_EQ(fx.impactMarkCount(), 0) << "made hidden";
  for (std::size_t w = 0; w < walls.size(); ++w) {
    // Only wall w is active, so each shot strikes a different one: z = 2, then 3, then 4.
    for (std::size_t o = 0; o < walls.size(); ++o) walls[o]->setActive(o == w);
    step(10);
    input->fire = true;
    step();
    input->fire = false;
  }
  EXPECT_EQ(made, 2) << "no mark made after start";
  EXPECT_EQ(fx.impactMarkCount(), 2);
  // Shot one puts marks[0] near 1.5 and shot two puts marks[1] near 2.5. With the limit of 2
  // reached, shot three takes marks[0] again and moves it to the last wall's face near 3.5.
  EXPECT_NEAR(marks[0]->transform().position().z, 3.5f, 0.05f) << "the oldest, on the last wall";
  EXPECT_NEAR(marks[1]->transform().position().z, 2.5f, 0.05f);
  // A dot product near 1 or -1 would mean parallel right axes; taking the absolute value rules out
  // both.
  EXPECT_LT(std::fabs(marks[0]->transform().right().dot(marks[1]->transform().right())), 0.99f)
      << "each turned its own way about the wall's normal";
}

TEST_F(WeaponTest, DamageIsTheIntegerValue) {
  weapon->damage = 50;  // a reward doubles this
  input->fire = true;
  step();
  EXPECT_EQ(target->hitPoints, 50);
}

// Pulling the trigger on an empty clip starts a reload instead of a shot. One load fills the whole
// clip here, so it is marked as the last from the start.
TEST_F(WeaponTest, EmptyClipReloadsAWholeClip) {
  weapon->bulletsLeft = 0;
  weapon->ammo = 30;
  input->fire = true;
  step();
  input->fire = false;
  EXPECT_TRUE(sights->reloading);
  EXPECT_TRUE(weapon->lastReload);
  EXPECT_EQ(weapon->lastReloadStartTime, e.now());
  EXPECT_EQ(weapon->lastReloadTime, 1.5f);
  EXPECT_EQ(target->hitsTaken, 0);
  // 74 frames are 1.48 s, just short of the 1.5 s reload; the two after them reach 1.52 s and
  // complete it.
  step(74);
  EXPECT_TRUE(sights->reloading);
  step(2);
  EXPECT_FALSE(sights->reloading);
  EXPECT_FALSE(weapon->lastReload);
  EXPECT_EQ(weapon->bulletsLeft, 12);
  // Filling the clip takes 12 of the 30 spare bullets.
  EXPECT_EQ(weapon->ammo, 18);
}

// With one shell a load, a clip of 3 holding 1 needs two loads of 0.5 s each. The lastReload flag
// must stay false through the first and turn true when the second begins.
TEST_F(WeaponTest, ShellByShellReloadMarksTheLastShell) {
  weapon->bulletsPerClip = 3;
  weapon->bulletsToReload = 1;
  weapon->bulletsLeft = 1;
  weapon->reloadTime = 0.5f;
  input->reload = true;
  step();
  input->reload = false;
  EXPECT_FALSE(weapon->lastReload) << "two shells to go";
  EXPECT_FALSE(weapon->reloadDone());
  // 26 frames are 0.52 s, enough for the first shell; the next load follows without another press
  // of the reload input.
  step(26);
  EXPECT_EQ(weapon->bulletsLeft, 2);
  EXPECT_TRUE(weapon->lastReload);
  step(25);
  EXPECT_EQ(weapon->bulletsLeft, 3);
  EXPECT_FALSE(sights->reloading);
  step();
  EXPECT_TRUE(weapon->reloadDone());
}

// A swing delay and a short range are all that is changed on the pistol to make it swing. The hit
// is worked out when the delay ends, not when the trigger is pulled.
TEST_F(WeaponTest, MeleeSwingLandsAfterItsDelay) {
  target->object().transform().setPosition({0, 0, 1.2f});
  e.physicsBridge().syncAll();  // a static target moved by hand
  weapon->meleeSwingDelay = 0.25f;
  weapon->range = 1.5f;
  input->fire = true;
  step();
  input->fire = false;
  EXPECT_TRUE(weapon->meleeActive);
  EXPECT_EQ(target->hitsTaken, 0);
  // 13 frames are 0.26 s, just past the 0.25 s delay.
  step(13);
  EXPECT_FALSE(weapon->meleeActive);
  EXPECT_EQ(target->hitsTaken, 1);
  EXPECT_EQ(player->hits, 1);
  EXPECT_EQ(weapon->bulletsLeft, 12) << "a swing uses no bullets";
}

// The trigger stays held throughout, so only the block, and then the player's state, keeps the
// weapon from attacking.
TEST_F(WeaponTest, NoAttackWhileBlockingOrDead) {
  weapon->zoomIsBlock = true;
  player->zoomed = true;
  input->fire = true;
  step(3);
  EXPECT_EQ(target->hitsTaken, 0);
  player->zoomed = false;
  // Half a hit point already counts as dead, so the limit for attacking lies above zero.
  player->hitPoints = 0.5f;
  step(3);
  EXPECT_EQ(target->hitsTaken, 0);
}

TEST_F(WeaponTest, InstanceIsTheLastWeaponToWake) {
  EXPECT_EQ(kit::WeaponBehavior::Instance(e).get(), weapon);
  engine::Object& knife = e.createObject("Knife");
  // Deactivated before the component is added, so that adding it does not wake it; the instance
  // changes only on activation.
  knife.setActive(false);
  auto& second = knife.addComponent<kit::WeaponBehavior>();
  EXPECT_EQ(kit::WeaponBehavior::Instance(e).get(), weapon) << "not awake while inactive";
  knife.setActive(true);
  EXPECT_EQ(kit::WeaponBehavior::Instance(e).get(), &second);
}

// Each damage reward doubles the value; it must stop at the int range's ends, never wrap.
TEST_F(WeaponTest, DoubleDamageSaturates) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // The rows sit on both sides of each limit: 1 << 30 doubled is one more than the largest int,
  // while half the smallest int doubles to it exactly.
  const struct {
    int before, after;
  } cases[] = {{25, 50},
               {0, 0},
               {-7, -14},
               {1 << 29, 1 << 30},
               {1 << 30, kMax},
               {kMax, kMax},
               {kMax / 2, kMax - 1},  // the last doubling that fits
               {kMin / 2, kMin},      // exactly the smallest int
               {kMin / 2 - 1, kMin},
               {kMin, kMin}};
  for (const auto& c : cases) {
    weapon->damage = c.before;
    weapon->DoubleDamage();
    EXPECT_EQ(weapon->damage, c.after) << c.before;
  }
  // From 25 the 27th reward would wrap; it ends at the largest int, and so do the rest.
  weapon->damage = 25;
  // After 26 doublings the value is 1,677,721,600; the next would be 3,355,443,200, beyond the int
  // range. Forty calls go well past that point.
  for (int i = 0; i < 40; ++i) weapon->DoubleDamage();
  EXPECT_EQ(weapon->damage, kMax);
  input->fire = true;
  step();
  ASSERT_EQ(target->hitsTaken, 1);
  // 100 less the largest int still fits in an int, so the target ends far below zero instead of
  // wrapping round to a healthy value.
  EXPECT_LT(target->hitPoints, 0) << "a saturated hit still hurts";
}

}  // namespace

namespace {

// What a shot strikes picks its sound and its mark: a barrel is metal although it takes damage,
// a person is flesh, a Surface says outright, the look's material otherwise, stone for the rest.
TEST(WeaponImpacts, TheSoundAndMarkAreThoseOfWhatTheShotStrikes) {
  struct Case {
    const char* what;
    const char* look;     // the struck box's material, "" for none
    const char* surface;  // a Surface's material, "" for none
    bool explosive, person;
    const char* sound;
    const char* mark;  // "" for none: a barrel or a person does not hold one
  } cases[] = {
      {"barrel", "barrel", "", true, false, "impacts/metal", ""},
      {"person", "", "", false, true, "impacts/flesh", ""},
      {"crate", "crate", "", false, false, "impacts/wood", "wood mark"},
      {"dirt", "dirt", "", false, false, "impacts/sand", "sand mark"},
      {"grass", "grass", "", false, false, "impacts/sand", "sand mark"},
      {"a Surface over the look", "concrete", "metal", false, false, "impacts/metal", "metal mark"},
      {"brick", "brick", "", false, false, "impacts/stone", "stone mark"},
      {"nothing said", "", "", false, false, "impacts/stone", "stone mark"},
  };
  // The made object carries the mark's own name, so a lookup by name shows which template was
  // used.
  auto mark = [](const char* name) {
    return std::make_shared<engine::Template>(
        engine::Template{name, [name](engine::Engine& e) { return &e.createObject(name); }});
  };
  // A new engine for each row keeps one case's marks and sounds out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine e;
    engine::Object& p = e.createObject("Player");
    p.addComponent<kit_test::FakePlayer>();
    auto& input = p.addComponent<kit::InputControl>();
    p.addComponent<kit::IronSights>();
    engine::Object& cam = e.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    auto& fx = cam.addComponent<kit::WeaponEffects>();
    fx.impactMark = mark("stone mark");
    fx.metalMark = mark("metal mark");
    fx.woodMark = mark("wood mark");
    fx.sandMark = mark("sand mark");
    e.createObject("Pistol", &cam).addComponent<kit::WeaponBehavior>();
    engine::Object& o = e.createObject(c.what);
    o.transform().setPosition({0, 0, 5});
    o.addComponent<engine::BoxCollider>();
    // An empty string adds no component at all, which is how the "nothing said" row reaches the
    // stone fallback.
    if (*c.look) o.addComponent<engine::MeshRenderer>().material = c.look;
    if (*c.surface) o.addComponent<kit::Surface>().material = c.surface;
    // Far more than one shot's 25 damage, so the barrel is struck without being used up.
    if (c.explosive) o.addComponent<kit::Explosive>().hitPoints = 1000;
    if (c.person) o.addComponent<kit::NPCAI>().factionNum = 2;
    e.step(kFrame);
    // Drops what the first frame recorded, leaving only the shot's own records to search.
    e.trace().clear();
    input.fire = true;
    e.step(kFrame);
    std::vector<std::string> sounds;
    // Other one-shot sounds may be recorded too, so only clips under "impacts/" are kept.
    // Comparing the whole list then also fails on a doubled or missing impact sound.
    for (const auto& r : e.trace().records())
      if (r.kind == "audio.one_shot")
        if (const auto* clip = std::get_if<std::string>(r.find("clip"));
            clip && clip->starts_with("impacts/"))
          sounds.push_back(*clip);
    EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
    if (*c.mark) {
      EXPECT_NE(e.find(c.mark), nullptr);
    }
    EXPECT_EQ(fx.impactMarkCount(), *c.mark ? 1 : 0);
  }
}

TEST(WeaponImpacts, AnUnknownSurfaceIsToldAndTakenAsStone) {
  engine::Engine e;
  std::vector<std::string> errors;
  e.setLogSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  engine::Object& o = e.createObject("Slab");
  o.setActive(false);  // as a scene is built: fields first, then awake
  o.addComponent<kit::Surface>().material = "jelly";
  o.setActive(true);
  // Waking the Surface reports the bad material exactly once, naming both the object and the
  // unknown word so that the scene can be corrected.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Slab"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("jelly"), std::string::npos) << errors[0];
  EXPECT_EQ(kit::surfaceOf(&o), kit::SurfaceKind::Stone);
}

}  // namespace
