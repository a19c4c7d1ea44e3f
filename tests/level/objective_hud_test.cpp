// The objective display: the current step by order, met by the player's own play, its distance,
// and the marker over its point on the canvas (held at the edge when the point is behind); a
// clear step on a group counts only that group.
#include "level/objective_hud.h"

#include "level_fixture.h"
#include "platform/character_kit/bot_goal.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/widgets/camera.h"
#include "platform/engine/widgets/text.h"

namespace level_test {
namespace {

class ObjectiveHudTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel();
    object("NPC Manager").addComponent<kit::NPCRegistry>();
    player = &object("Player");
    player->setTag("Player");
    engine::Object& cam = object("MainCamera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    engine::Object& hud = object("Objective");
    label = &object("Label", true, &hud).addComponent<engine::Text>();
    distance = &object("Distance", true, &hud).addComponent<engine::Text>();
    marker = &object("Marker", false, &hud);
    display = &hud.addComponent<ObjectiveHud>();
    display->label = label;
    display->distance = distance;
    display->marker = marker;
  }
  kit::BotGoal& step(const char* name, engine::Vec3 at, int order, const char* action = "reach") {
    engine::Object& o = object(name);
    o.transform().setPosition(at);
    auto& g = o.addComponent<kit::BotGoal>();
    g.action = action;
    g.order = order;
    g.label = name;
    return g;
  }
  kit::NPCAI& enemy(const char* name, engine::Vec3 at, engine::Object* group) {
    engine::Object& o = object(name, true, group);
    o.transform().setPosition(at);
    auto& ai = o.addComponent<kit::NPCAI>();
    ai.factionNum = 2;
    return ai;
  }

  engine::Object* player = nullptr;
  engine::Text *label = nullptr, *distance = nullptr;
  engine::Object* marker = nullptr;
  ObjectiveHud* display = nullptr;
};

TEST_F(ObjectiveHudTest, ShowsTheStepsInOrderAsThePlayerMeetsThem) {
  step("Second", {0, 0, -10}, 2);
  step("First", {0, 0, 10}, 1);
  frames(1);
  EXPECT_EQ(display->current, "First");
  EXPECT_EQ(distance->text, "10 m");
  ASSERT_TRUE(marker->activeSelf());
  EXPECT_NEAR(marker->transform().localPosition().x, 0, 0.5f) << "straight ahead";
  EXPECT_GT(marker->transform().localPosition().y, 0) << "over the point, not under it";

  player->transform().setPosition({0, 0, 9.5f});
  frames(1);
  EXPECT_EQ(display->current, "Second");
  EXPECT_EQ(distance->text, "19 m");
  EXPECT_FLOAT_EQ(std::fabs(marker->transform().localPosition().x), 640 - display->edgeMargin)
      << "behind the player: held at the edge, saying turn round";
  EXPECT_EQ(count("objective.done", "object", std::string("First")), 1u);

  player->transform().setPosition({0, 0, -10});
  frames(1);
  EXPECT_EQ(display->current, "");
  EXPECT_FALSE(marker->activeSelf()) << "nothing left to point at";
  EXPECT_EQ(distance->text, "");
}

// Steps that wake or sleep during play, and a player that gives way to another, are followed
// from the next frame on.
TEST_F(ObjectiveHudTest, StepsThatWakeOrSleepAndANewPlayerAreFollowed) {
  step("Early", {0, 0, 10}, 1);
  kit::BotGoal& late = step("Late", {0, 0, 20}, 0);
  late.object().setActive(false);
  frames(1);
  EXPECT_EQ(display->current, "Early");
  late.object().setActive(true);
  frames(1);
  EXPECT_EQ(display->current, "Late");
  late.setEnabled(false);
  frames(1);
  EXPECT_EQ(display->current, "Early");
  EXPECT_EQ(distance->text, "10 m");
  player->setActive(false);
  engine::Object& next = object("Next Player");
  next.setTag("Player");
  next.transform().setPosition({0, 0, 4});
  frames(1);
  EXPECT_EQ(distance->text, "6 m") << "measured from the player now in play";
}

TEST_F(ObjectiveHudTest, AClearStepOnAGroupCountsThatGroupAndPointsAtItsNearest) {
  engine::Object& guards = object("Guards");
  auto& clear = guards.addComponent<kit::BotGoal>();
  clear.action = "clear";
  clear.label = "Guards";
  kit::NPCAI& nearGuard = enemy("Guard1", {0, 0, 5}, &guards);
  kit::NPCAI& farGuard = enemy("Guard2", {0, 0, 30}, &guards);
  enemy("Raider", {0, 0, 2}, nullptr);  // hostile, but not what the step is about
  frames(2);
  EXPECT_EQ(label->text, " (2)");  // the key has no text here: the count alone
  EXPECT_EQ(distance->text, "5 m") << "the nearest of the group, not the raider";
  nearGuard.ApplyDamage(500);
  frames(1);
  EXPECT_EQ(label->text, " (1)");
  EXPECT_EQ(distance->text, "30 m");
  farGuard.ApplyDamage(500);
  frames(1);
  EXPECT_TRUE(clear.done) << "the raider left standing does not hold it";
  EXPECT_EQ(display->current, "");
}

}  // namespace
}  // namespace level_test
