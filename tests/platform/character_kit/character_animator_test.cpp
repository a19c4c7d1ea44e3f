// What a character is seen doing: the clip its state and speed choose, the cross-fade from the
// last clip, the gait kept to the ground, aiming over the legs, and the dead staying down.
#include "platform/character_kit/character_animator.h"

#include <gtest/gtest.h>

#include "platform/character_kit/character_look.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/engine/collider.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class AnimatorTest : public ::testing::Test {
 protected:
  engine::Object& person(bool armed = true) {
    engine::Object& o = e.createObject("Person");
    o.transform().setPosition({0, 0.9f, 5});
    o.addComponent<engine::BoxCollider>().size = {0.6f, 1.8f, 0.6f};
    o.addComponent<kit::CharacterLook>().carriesRifle = armed;
    return o;
  }
  // Runs `seconds`, moving `o` ahead at `speed` metres a second, the animator seeing each frame.
  const kit::Figure& run(engine::Object& o, float seconds, float speed = 0) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
      o.transform().setPosition(o.transform().position() + engine::Vec3{0, 0, speed * kFrame});
      e.step(kFrame);
      animator.update(e);
    }
    return figure(o);
  }
  const kit::Figure& figure(const engine::Object& o) {
    for (const kit::Figure& f : animator.figures())
      if (f.object == &o) return f;
    ADD_FAILURE() << "no figure for " << o.name();
    static kit::Figure none;
    return none;
  }
  engine::Engine e;
  kit::CharacterAnimator animator;
};

TEST_F(AnimatorTest, StateAndSpeedChooseTheClip) {
  struct Case {
    const char* what;
    bool armed, dead;
    float speed;
    std::string_view clip;
  };
  const Case cases[] = {
      {"standing", true, false, 0, "idle"},
      {"walking", true, false, 1.5f, "walk"},
      {"running", true, false, 6, "run"},
      {"unarmed and held", false, false, 0, "cower"},
      {"unarmed and walking", false, false, 1.5f, "walk"},
      {"dead", true, true, 0, "die"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object& o = person(c.armed);
    if (c.dead) o.addComponent<kit::NPCAI>().hitPoints = 0;
    const kit::Figure& f = run(o, 1, c.speed);
    EXPECT_EQ(f.clip.clip, c.clip);
    EXPECT_NEAR(f.feet.y, 0, 1e-4f);  // the bottom of its body
    e.destroy(&o);
    e.step(kFrame);
  }
}

TEST_F(AnimatorTest, AHurtCharacterFlinchesThenGoesBackAndTheDeadStayDown) {
  engine::Object& o = person();
  auto& ai = o.addComponent<kit::NPCAI>();
  run(o, 0.5f);
  ai.ApplyDamage(10);
  EXPECT_EQ(run(o, 0.1f).clip.clip, "hit");
  EXPECT_FALSE(figure(o).clip.loop);
  EXPECT_EQ(run(o, 0.5f).clip.clip, "idle");
  ai.ApplyDamage(1000);
  const kit::Figure& dying = run(o, 0.1f);
  EXPECT_EQ(dying.clip.clip, "die");
  EXPECT_FALSE(dying.clip.loop);  // held at its last frame: lying
  const kit::Figure& dead = run(o, 5);
  EXPECT_EQ(dead.clip.clip, "die");
  EXPECT_NEAR(dead.clip.time, 5.1f, 0.05f);
}

TEST_F(AnimatorTest, AChangeOfClipFadesFromTheLastOne) {
  engine::Object& o = person();
  run(o, 1);
  // Its speed eases up from 0, so it shows walking a few frames after it sets off.
  const kit::Figure& starting = run(o, 4 * kFrame, 1.5f);
  ASSERT_EQ(starting.clip.clip, "walk");
  EXPECT_EQ(starting.from.clip, "idle");
  EXPECT_GT(starting.fade, 0);
  EXPECT_LT(starting.fade, 0.5f);
  const kit::Figure& walking = run(o, kit::kFadeTime + 2 * kFrame, 1.5f);
  EXPECT_EQ(walking.fade, 1);
  EXPECT_TRUE(walking.from.clip.empty());
}

TEST_F(AnimatorTest, TheGaitKeepsPaceWithTheGround) {
  engine::Object& o = person();
  const float before = run(o, 1, 1.5f).clip.time;
  const float after = run(o, 2, 1.5f).clip.time;
  // Two seconds at 1.5 m/s: 3 m, each metre its share of the walk clip.
  EXPECT_NEAR(after - before, 3 * kit::kWalkClipPerMetre, 0.05f);
  const float slowBefore = run(o, 1, 0.8f).clip.time;
  EXPECT_LT(run(o, 2, 0.8f).clip.time - slowBefore, after - before);
}

TEST_F(AnimatorTest, FiringShowsStandingOrOverTheLegsOnTheMove) {
  engine::Object& o = person();
  o.addComponent<kit::NPCAI>();
  auto& attack = o.addComponent<kit::NPCAttack>();
  run(o, 0.5f);
  attack.lastAttackTime = e.now();
  EXPECT_EQ(run(o, 2 * kFrame).clip.clip, "fire");
  EXPECT_EQ(run(o, 0.5f).clip.clip, "aim");  // still fighting between shots
  run(o, 0.4f, 6);
  attack.lastAttackTime = e.now();
  const kit::Figure& moving = run(o, 2 * kFrame, 6);
  EXPECT_EQ(moving.clip.clip, "run");
  EXPECT_EQ(moving.upper.clip, "fire");
  EXPECT_EQ(moving.upperWeight, 1);
  EXPECT_EQ(run(o, 3, 6).upperWeight, 0);  // the fight is long over
}

}  // namespace
