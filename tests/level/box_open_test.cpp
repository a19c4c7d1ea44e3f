// The box behind an enemy group: revealed once the group has no children, every frame after.
#include "level/box_open.h"

#include "level_fixture.h"

using namespace game;

namespace level_test {
namespace {

// Watches an opener react to an enemy group by showing a box, enabling the guard's collider and
// switching the group off. SetUp() leaves the group empty, so a test that needs an enemy must add
// it before the first frame.
class BoxOpenTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(3);
    enemies = &object("Enemies");
    box = &object("Box", false);
    guard = &object("BoxGuard");
    guardBox = &guard->addComponent<engine::BoxCollider>();
    guardBox->setEnabled(false);
    opener = &object("Opener").addComponent<BOXOPEN>();
    opener->enimies = enemies;
    opener->box = box;
    opener->player = guard;
  }

  engine::Object *enemies, *box, *guard;
  engine::BoxCollider* guardBox = nullptr;
  BOXOPEN* opener = nullptr;
};

TEST_F(BoxOpenTest, GroupEmptyAtLoadRevealsTheBoxInTheFirstFrameAndKeepsAtIt) {
  frames(1);
  EXPECT_TRUE(box->activeSelf());
  EXPECT_TRUE(guardBox->enabled());
  EXPECT_FALSE(enemies->activeSelf());
  // Undoing one effect by hand shows that the step runs again in later frames, even though its log
  // line does not repeat.
  guardBox->setEnabled(false);
  frames(9);
  EXPECT_EQ(logCount("NO CHILD FOUND!"), 1u) << "the repeated step is logged once";
  EXPECT_TRUE(guardBox->enabled());
}

TEST_F(BoxOpenTest, InactiveEnemyHoldsTheBoxBackUntilRemoved) {
  // The enemy is inactive from the start: being a child is what counts, so only its removal frees
  // the box.
  auto& enemy = object("Enemy", false, enemies);
  frames(30);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_FALSE(guardBox->enabled());
  EXPECT_EQ(logCount("enimies group still has members"), 1u);
  e.destroy(&enemy);
  frames(2);
  EXPECT_TRUE(box->activeSelf());
  EXPECT_EQ(logCount("NO CHILD FOUND!"), 1u) << "a change is logged";
}

}  // namespace
}  // namespace level_test
