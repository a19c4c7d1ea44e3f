// Camera control: screen positions of world points, the third-person distance, a camera kick
// easing back, and the eye height following the stance.
#include "platform/character_kit/camera_control.h"
#include "platform/character_kit/character_motor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/character_kit/kit_math.h"
#include "platform/engine/engine.h"

namespace {

// Checks the projection by direct calls, without stepping a frame, and CameraControl by stepping
// frames of 0.02 s and reading the camera's local transform. The eased movements are read twice,
// after one frame and again after a few seconds, so that both a jump and a movement that never
// arrives would fail.
TEST(CameraControl, WorldToScreenPoint) {
  engine::Engine e;
  auto& cam = e.createObject("Cam").addComponent<engine::Camera>();
  cam.fieldOfView = 90;
  struct Case {
    engine::Vec3 world;
    float x, y;
  };
  // With a 90 degree vertical field, half the view's height at depth 10 is 10 * tan(45) = 10. So y
  // = 10 lands at 360 + 360 = 720 and y = -5 at 360 - 180 = 180: screen y grows upward from the
  // bottom. Half the width is 10 * 1280 / 720, about 17.8, which lands at x = 1280.
  const Case cases[] = {{{0, 0, 10}, 640, 360},
                        {{0, 10, 10}, 640, 720},  // 45 degrees up: the top edge
                        {{0, -5, 10}, 640, 180},
                        {{10 * 1280.0f / 720, 0, 10}, 1280, 360}};  // the right edge
  for (const Case& c : cases) {
    engine::Vec3 p = kit::worldToScreenPoint(cam, c.world, 1280, 720);
    EXPECT_NEAR(p.x, c.x, 1e-2f);
    EXPECT_NEAR(p.y, c.y, 1e-2f);
    EXPECT_NEAR(p.z, 10, 1e-4f);
  }
  cam.transform().setLocalEulerAngles({0, 90, 0});  // now looking along +x
  EXPECT_NEAR(kit::worldToScreenPoint(cam, {10, 0, 0}, 1280, 720).x, 640, 1e-2f);
  // The sign of z is what tells a caller that a point lies behind the view.
  EXPECT_LT(kit::worldToScreenPoint(cam, {-10, 0, 0}, 1280, 720).z, 0) << "behind the camera";
}

TEST(CameraControl, ThirdPersonDistanceAndKickRecovery) {
  engine::Engine e;
  engine::Object& o = e.createObject("Cam");
  o.transform().setLocalPosition({0, 0.1f, 0});
  auto& cc = o.addComponent<kit::CameraControl>();
  e.step(0.02f);
  EXPECT_EQ(cc.viewDistance(), 0);
  cc.thirdPersonActive = true;
  cc.currentDistance = 1;
  for (int i = 0; i < 200; ++i) e.step(0.02f);
  EXPECT_NEAR(o.transform().localPosition().z, -3.5f, 1e-2f);
  EXPECT_EQ(o.transform().localPosition().y, 0.1f) << "the scene's placement is kept";

  o.transform().setLocalRotation(engine::Quat::euler(-50, 50, 0));
  const float kicked = kit::angleBetween(o.transform().localRotation(), {});
  e.step(0.02f);
  const float after = kit::angleBetween(o.transform().localRotation(), {});
  EXPECT_LT(after, kicked);
  // The identity rotation is the rest pose. One frame has to take something off the kick, but less
  // than a tenth of it; the 200 frames below then bring it almost to rest.
  EXPECT_GT(after, kicked * 0.9f);
  for (int i = 0; i < 200; ++i) e.step(0.02f);
  EXPECT_LT(kit::angleBetween(o.transform().localRotation(), {}), 0.1f);
}

// The eye sinks, eased, as the character under the camera crouches or goes prone, and rises
// again when it stands.
TEST(CameraControl, TheEyeLowersForCrouchAndProne) {
  engine::Engine e;
  engine::Object& player = e.createObject("Player");
  auto& motor = player.addComponent<kit::CharacterMotor>();
  engine::Object& cam = e.createObject("Cam", &player);
  cam.transform().setLocalPosition({0, 1.6f, 0});
  auto& cc = cam.addComponent<kit::CameraControl>();
  e.step(0.02f);
  struct Case {
    bool crouched, prone;
    float eye;
  };
  // The cases share one camera and run in order, each starting where the last one settled. With
  // both flags set, prone decides the height, and the final case climbs back to 1.6.
  for (const Case& k :
       {Case{true, false, 1.6f - cc.crouchDrop}, Case{false, true, 1.6f - cc.proneDrop},
        Case{true, true, 1.6f - cc.proneDrop}, Case{false, false, 1.6f}}) {
    motor.crouched = k.crouched;
    motor.prone = k.prone;
    const float from = cam.transform().localPosition().y;
    e.step(0.02f);
    const float first = cam.transform().localPosition().y;
    // Going from prone to crouched and prone leaves the target where it was, so there is no
    // movement to test for easing and the check is skipped.
    if (std::fabs(from - k.eye) > 0.01f) {
      EXPECT_GT(std::fabs(first - k.eye), 0.01f) << "eased, not a jump";
    }
    for (int i = 0; i < 100; ++i) e.step(0.02f);
    EXPECT_NEAR(cam.transform().localPosition().y, k.eye, 1e-3f) << k.crouched << k.prone;
  }
}

}  // namespace
