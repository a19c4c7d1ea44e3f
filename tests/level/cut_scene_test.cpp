// The first checkpoint's cut-scene: the player switches cameras and sets the character walking;
// the character reaching the end point switches back and is removed.
#include "level/first_checkpoint.h"
#include "level/joker_point.h"
#include "level/start_distance_animation.h"
#include "level_fixture.h"
#include "platform/engine/widgets/animator.h"

using namespace game;

namespace level_test {
namespace {

class CutSceneTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(3);
    firstcamera = &object("FirstCamera");
    camerachange = &object("CutCamera", false);
    goal = &object("Goal");
    goal->transform().setPosition({20, 0, 0});
    // The walker needs a kinematic body to set off the end point's volume as it passes.
    joker = &object("Joker", false);
    joker->setTag("jokers");
    joker->transform().setPosition({10, 0, 0});
    joker->addComponent<engine::Rigidbody>();
    joker->addComponent<engine::BoxCollider>();
    walkAnimation = &joker->addComponent<engine::Animation>();
    walkAnimation->setEnabled(false);
    walk = &joker->addComponent<startdistanceanimation>();
    walk->target = goal;
    walk->speed = 4;
    walk->setEnabled(false);
    joker->setActive(true);

    checkpoint = &volume("Checkpoint");
    auto& start = checkpoint->addComponent<firstcheckpoint>();
    start.firstcamera = firstcamera;
    start.camerachange = camerachange;
    start.joker = joker;
  }
  // The end point, placed on the walker's way or off it.
  jokerpoint& endPoint(engine::Vec3 at) {
    auto& end = volume("EndPoint", at).addComponent<jokerpoint>();
    end.firstcamera = firstcamera;
    end.camerachange = camerachange;
    end.firsttrigger = checkpoint;
    end.joker = joker;
    return end;
  }

  engine::Object *firstcamera, *camerachange, *goal, *joker, *checkpoint;
  engine::Animation* walkAnimation = nullptr;
  startdistanceanimation* walk = nullptr;
};

TEST_F(CutSceneTest, PlayerStartsItAndTheWalkerEndsIt) {
  endPoint({15, 0, 0});
  frames(1);
  enter(body());
  EXPECT_EQ(logCount("playerenter"), 1u);
  EXPECT_FALSE(firstcamera->activeSelf());
  EXPECT_TRUE(camerachange->activeSelf());
  EXPECT_TRUE(walk->enabled());
  frames(1);
  EXPECT_TRUE(walkAnimation->enabled());  // switched on by the walk's first start

  seconds(1.5f);  // 4 m/s from x = 10: into the end point's volume around x = 14
  EXPECT_EQ(logCount("jokeranter"), 1u);
  EXPECT_TRUE(firstcamera->activeSelf());
  EXPECT_FALSE(camerachange->activeSelf());
  EXPECT_FALSE(checkpoint->activeSelf());
  EXPECT_EQ(e.find("Joker"), nullptr);
  EXPECT_EQ(e.findByPath("Joker"), nullptr);  // destroyed, not only switched off
}

TEST_F(CutSceneTest, EndPointIgnoresThePlayer) {
  endPoint({0, 0, 8});
  frames(1);
  auto& player = body();
  walkTo(player, {0, 0, 8});
  EXPECT_EQ(logCount("jokeranter"), 0u);
  EXPECT_TRUE(firstcamera->activeSelf());
  EXPECT_NE(e.findByPath("Joker"), nullptr);
}

TEST_F(CutSceneTest, WalkerMissingTheEndPointStopsOnTargetAndTheCutSceneCameraStays) {
  endPoint({15, 0, 10});
  frames(1);
  enter(body());
  seconds(1);
  const float x = joker->transform().position().x;
  frames(1);
  EXPECT_NEAR(joker->transform().position().x - x, 4 * kFrame, 1e-4f);  // speed × frame time
  seconds(2);
  EXPECT_EQ(joker->transform().position(), goal->transform().position());
  seconds(1);
  EXPECT_EQ(joker->transform().position(), goal->transform().position());
  EXPECT_TRUE(camerachange->activeSelf());
  EXPECT_FALSE(firstcamera->activeSelf());
}

TEST_F(CutSceneTest, WalkStandsStillWhilePaused) {
  endPoint({15, 0, 10});
  frames(1);
  enter(body());
  const engine::Vec3 at = joker->transform().position();
  e.setTimeScale(0);
  seconds(1);
  EXPECT_EQ(joker->transform().position(), at);
}

}  // namespace
}  // namespace level_test
