// A boss's phases: which phase a share of hit points is in, the scene data that cannot work,
// and on a character: faster and harder attacks that do not compound, guards called and a new
// point to fight from, phases passed over by one hit, the health bar, and the death passed on.
#include "platform/character_kit/npc_phases.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/character_kit/door.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/collider.h"

namespace {

// Two tables of cases run the phase arithmetic and the field check without an engine; the rest
// builds a boss in a running engine and lets damage drive it. The fixture ties an object to each
// outcome (guards, gate, health bar), so a test hits the boss through its character component,
// steps a frame and reads the effect on those objects. The last test starts a boss with bad fields
// and catches what it logs.
constexpr float kFrame = 0.02f;

TEST(NPCPhasesArithmetic, PhaseIsTheNumberOfSharesTheHitPointsHaveComeDownTo) {
  // Of 900 hit points these shares put the edges at 600 and 300: 601 is still phase 0, 600 is
  // already phase 1.
  const std::vector<float> two{2.0f / 3, 1.0f / 3};
  const struct {
    float hitPoints, maximum;
    std::vector<float> thresholds;
    int phase;
  } cases[] = {
      {900, 900, two, 0},  {601, 900, two, 0},    {600, 900, two, 1},  // at the share counts
      {301, 900, two, 1},  {300, 900, two, 2},    {1, 900, two, 2},
      {-50, 900, two, 2},  {900, 900, {1.0f}, 1},  // a share of 1: from the start
      {500, 900, {}, 0},   {10, 0, two, 0},        // no phases; no maximum
      {1200, 900, two, 0},                         // healed above the maximum
  };
  for (const auto& c : cases)
    EXPECT_EQ(kit::NPCPhases::phaseFor(c.hitPoints, c.maximum, c.thresholds), c.phase)
        << c.hitPoints << " of " << c.maximum << " over " << c.thresholds.size() << " shares";
}

// A list may be shorter than the thresholds (one damageScale entry for two phases passes) but not
// longer. Thresholds must fall strictly, so two equal shares are refused too.
TEST(NPCPhasesArithmetic, FieldsThatCannotWorkAreNamed) {
  const struct {
    std::vector<float> thresholds;
    std::vector<float> fireRateScale;
    std::vector<float> damageScale;
    // Only the number of points is checked, so the case gives a count and the points keep their
    // default values.
    std::size_t covers;
    const char* names;  // empty: no problem
  } cases[] = {
      {{0.6f, 0.3f}, {0.7f, 0.5f}, {1.2f}, 2, ""},
      {{0.3f, 0.6f}, {}, {}, 0, "thresholds[1] does not fall"},
      {{0.5f, 0.5f}, {}, {}, 0, "thresholds[1] does not fall"},
      {{1.5f}, {}, {}, 0, "thresholds[0]"},
      {{0}, {}, {}, 0, "thresholds[0]"},
      {{0.5f}, {0.5f, 0.5f}, {}, 0, "fireRateScale has 2 entries for 1 phases"},
      {{0.5f}, {}, {}, 2, "coverPoints has 2 entries"},
      {{0.5f}, {0}, {}, 0, "fireRateScale[0] is not above 0"},
      {{0.5f}, {}, {-1}, 0, "damageScale[0] is below 0"},
  };
  for (const auto& c : cases) {
    kit::NPCPhases p;
    p.thresholds = c.thresholds;
    p.fireRateScale = c.fireRateScale;
    p.damageScale = c.damageScale;
    p.coverPoints.resize(c.covers);
    const std::string problem = p.problem();
    // The good case needs its own comparison: searching for an empty text succeeds in any message,
    // so the find below would pass whatever the problem was.
    if (std::string(c.names).empty())
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find(c.names), std::string::npos) << problem;
  }
  kit::NPCPhases silent;
  // A single null entry is enough to give the death message a listener.
  silent.notifyOnDeath.resize(1);
  silent.deathMessage = "";
  EXPECT_NE(silent.problem().find("deathMessage is empty"), std::string::npos);
}

// A boss with two phases, wired to objects that show each effect. The engine owns the objects and
// components; the pointers are only borrowed from it.
class PhasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
    engine::Object& p = e.createObject("Player");
    p.addComponent<engine::CharacterBody>();
    p.addComponent<kit_test::FakePlayer>();
    p.transform().setPosition({0, 0, -200});  // far out of sight: phases come from damage only
    guards = &e.createObject("Guards");
    // Both groups of guards start switched off, so that being active later proves a phase called
    // them.
    guards->setActive(false);
    lastGuards = &e.createObject("LastGuards");
    lastGuards->setActive(false);
    gate = &e.createObject("Gate");
    door = &gate->addComponent<kit::Door>();
    display = &e.createObject("BossBar");
    bar = &display->addComponent<engine::Image>();

    boss = &e.createObject("Boss");
    boss->setLayer(13);
    boss->addComponent<engine::CapsuleCollider>().height = 1.8f;
    ai = &boss->addComponent<kit::NPCAI>();
    ai->factionNum = 2;
    ai->followOnUse = false;
    // Set before the first frame, because the phases take their maximum from the character when
    // they start.
    ai->hitPoints = 900;
    phases = &boss->addComponent<kit::NPCPhases>();
    // Entry i of each list belongs to phase i + 1: fireRateScale 0.7 is for phase 1 and 0.5 for
    // phase 2.
    phases->thresholds = {2.0f / 3, 1.0f / 3};
    phases->fireRateScale = {0.7f, 0.5f};
    phases->damageScale = {1, 1.5f};
    // One point for two phases, on purpose: phase 2 has no cover of its own.
    phases->coverPoints = {{10, 0, 5}};
    phases->activate = {guards, lastGuards};
    phases->notifyOnDeath = {gate};
    phases->healthBar = bar;
    phases->healthDisplay = display;
    frames(2);
    // Nothing here adds an attack component, so it is looked up only after frames have run, and
    // the test that reads it first asserts that it was found.
    attack = boss->getComponent<kit::NPCAttack>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  // Deals damage with no attacker, then runs one frame so the phases can follow the new hit
  // points.
  void hit(float amount) {
    ai->takeDamage(amount, nullptr, false);
    frames(1);
  }

  engine::Engine e;
  engine::Object* guards = nullptr;
  engine::Object* lastGuards = nullptr;
  engine::Object* gate = nullptr;
  kit::Door* door = nullptr;
  engine::Object* display = nullptr;
  engine::Image* bar = nullptr;
  engine::Object* boss = nullptr;
  kit::NPCAI* ai = nullptr;
  kit::NPCPhases* phases = nullptr;
  kit::NPCAttack* attack = nullptr;
};

TEST_F(PhasesTest, EachPhaseScalesTheAttackAsItStartedAndCallsItsGuards) {
  ASSERT_NE(attack, nullptr);
  EXPECT_FLOAT_EQ(phases->maxHitPoints, 900) << "taken from the character";
  EXPECT_FALSE(display->activeSelf()) << "no bar before the fight";
  // A fresh component outside the engine holds the unscaled values to compare with.
  const kit::NPCAttack defaults;

  // Leaves 601 of 900, one point above the first edge: the fight starts but no phase does.
  hit(299);
  EXPECT_EQ(phases->phase, 0);
  EXPECT_FALSE(guards->activeSelf());
  EXPECT_TRUE(display->activeSelf()) << "hurt: the fight is on";
  EXPECT_NEAR(bar->fillAmount(), 601.0f / 900, 1e-5f);

  // One more point lands exactly on 600, which already counts as phase 1.
  hit(1);
  EXPECT_EQ(phases->phase, 1);
  EXPECT_TRUE(guards->activeSelf());
  EXPECT_FALSE(lastGuards->activeSelf());
  EXPECT_FLOAT_EQ(attack->fireRate, defaults.fireRate * 0.7f);
  EXPECT_FLOAT_EQ(attack->burstPause, defaults.burstPause * 0.7f);
  EXPECT_FLOAT_EQ(attack->reactionTime, defaults.reactionTime * 0.7f);
  EXPECT_FLOAT_EQ(attack->damage, defaults.damage);
  EXPECT_TRUE(ai->hasOrder) << "off to its new cover";
  EXPECT_FLOAT_EQ(ai->orderedPoint.x, 10);

  // Down to 300, the second edge. Compounded scales would give 0.7 * 0.5 = 0.35 of the starting
  // fire rate instead of 0.5.
  hit(300);
  EXPECT_EQ(phases->phase, 2);
  EXPECT_TRUE(lastGuards->activeSelf());
  EXPECT_FLOAT_EQ(attack->fireRate, defaults.fireRate * 0.5f) << "of the start, not of phase 1";
  EXPECT_FLOAT_EQ(attack->damage, defaults.damage * 1.5f);
  EXPECT_FLOAT_EQ(ai->orderedPoint.x, 10) << "no cover entry: it stays where phase 1 sent it";
  EXPECT_FALSE(door->open);
}

TEST_F(PhasesTest, OneHeavyHitPassingTwoSharesEntersBothPhases) {
  // Leaves 200, below both 600 and 300, within a single frame.
  hit(700);
  EXPECT_EQ(phases->phase, 2);
  EXPECT_TRUE(guards->activeSelf()) << "the first phase's guards are called as well";
  EXPECT_TRUE(lastGuards->activeSelf());
}

TEST_F(PhasesTest, DeathOpensTheGateAndTakesTheBarDown) {
  // Half the hit points first, so the bar is known to be up before the second blow brings them to
  // 0.
  hit(450);
  ASSERT_TRUE(display->activeSelf());
  hit(450);
  EXPECT_TRUE(ai->dead());
  EXPECT_TRUE(phases->died);
  EXPECT_TRUE(door->open) << "the gate heard \"Open\"";
  EXPECT_FALSE(display->activeSelf());
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
}

TEST_F(PhasesTest, DeathSwitchesItsObjectsOnBeforeTellingTheOthers) {
  // The gate is off until the death: it hears the message all the same.
  engine::Object& hint = e.createObject("Hint");
  hint.setActive(false);
  gate->setActive(false);
  // The gate is now in both lists, switched on by one and sent the message by the other.
  phases->activateOnDeath = {&hint, gate};
  hit(900);
  EXPECT_TRUE(hint.activeSelf());
  EXPECT_TRUE(door->open);
}

TEST(NPCPhasesStart, BadFieldsAreLoggedWithTheObjectAndSwitchItOff) {
  engine::Engine e;
  engine::Object& boss = e.createObject("Boss");
  boss.addComponent<kit::NPCAI>();
  kit::NPCPhases& p = boss.addComponent<kit::NPCPhases>();
  p.thresholds = {0.3f, 0.6f};
  std::vector<std::string> errors;
  // Installed before the first step, since the fields are checked when the component starts, not
  // when they are set.
  e.setLogSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  e.step(kFrame);
  EXPECT_FALSE(p.enabled());
  // Exactly one error: the component reports the problem once and is then disabled.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("NPCPhases on 'Boss': thresholds[1]"), std::string::npos) << errors[0];
}

}  // namespace
