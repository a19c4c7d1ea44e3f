// Mouse look: yaw turns the body, pitch the view within its limits; with dead-zone aiming the
// aim wanders inside the zone first and only the spill-over turns the view.
#include "platform/character_kit/mouse_look.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace {

class MouseLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body = &e.createObject("Body");
    look = &e.createObject("Rig", body).addComponent<kit::MouseLook>();
    e.step(0.02f);
  }
  engine::Engine e;
  engine::Object* body = nullptr;
  kit::MouseLook* look = nullptr;
};

TEST_F(MouseLookTest, YawTurnsTheBodyPitchTheRig) {
  look->look(30, 10);
  EXPECT_NEAR(body->transform().localEulerAngles().y, 30, 1e-3f);
  EXPECT_NEAR(look->transform().localEulerAngles().x, 350, 1e-3f) << "up is a negative x turn";
  look->look(0, 200);
  EXPECT_EQ(look->pitch, 80);
}

TEST_F(MouseLookTest, DeadZoneTakesTheInputFirst) {
  look->dzAiming = true;
  struct Step {
    float dx;
    float offset;
    float yaw;
  };
  const Step steps[] = {{3, 3, 0}, {1.5f, 4.5f, 0}, {2, 5, 1.5f}, {-7, -2, 1.5f}, {-4, -5, 0.5f}};
  for (const Step& s : steps) {
    look->look(s.dx, 0);
    EXPECT_FLOAT_EQ(look->aimOffset.x, s.offset);
    EXPECT_FLOAT_EQ(look->yaw, s.yaw);
  }
  look->dzAiming = false;
  look->look(0, 0);
  EXPECT_EQ(look->aimOffset, (engine::Vec2{})) << "recentres when switched off";
}

}  // namespace
