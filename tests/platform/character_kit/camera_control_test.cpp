// Camera control: screen positions of world points, the third-person distance, and a camera
// kick easing back.
#include "platform/character_kit/camera_control.h"

#include <gtest/gtest.h>

#include "platform/character_kit/kit_math.h"
#include "platform/engine/engine.h"

namespace {

TEST(CameraControl, WorldToScreenPoint) {
  engine::Engine e;
  auto& cam = e.createObject("Cam").addComponent<engine::Camera>();
  cam.fieldOfView = 90;
  struct Case {
    engine::Vec3 world;
    float x, y;
  };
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
  EXPECT_LT(kit::worldToScreenPoint(cam, {-10, 0, 0}, 1280, 720).z, 0) << "behind the camera";
}

TEST(CameraControl, ThirdPersonDistanceAndKickRecovery) {
  engine::Engine e;
  engine::Object& o = e.createObject("Cam");
  o.transform().localPosition = {0, 0.1f, 0};
  auto& cc = o.addComponent<kit::CameraControl>();
  e.step(0.02f);
  EXPECT_EQ(cc.viewDistance(), 0);
  cc.thirdPersonActive = true;
  cc.currentDistance = 1;
  for (int i = 0; i < 200; ++i) e.step(0.02f);
  EXPECT_NEAR(o.transform().localPosition.z, -3.5f, 1e-2f);
  EXPECT_EQ(o.transform().localPosition.y, 0.1f) << "the scene's placement is kept";

  o.transform().localRotation = engine::Quat::euler(-50, 50, 0);
  const float kicked = kit::angleBetween(o.transform().localRotation, {});
  e.step(0.02f);
  const float after = kit::angleBetween(o.transform().localRotation, {});
  EXPECT_LT(after, kicked);
  EXPECT_GT(after, kicked * 0.9f);
  for (int i = 0; i < 200; ++i) e.step(0.02f);
  EXPECT_LT(kit::angleBetween(o.transform().localRotation, {}), 0.1f);
}

}  // namespace
