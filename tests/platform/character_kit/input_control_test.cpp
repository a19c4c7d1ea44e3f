// The input component: held flags, one press per hold whatever order readers run in, the
// keyboard folded in, and silence once the player restarts.
#include "platform/character_kit/input_control.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/engine/engine.h"

namespace {

using kit::Button;

// Records, in its own frame step, what the input reported for one button.
class PressProbe : public engine::Component {
 public:
  kit::InputControl* input = nullptr;
  Button button = Button::Menu;
  std::vector<bool> presses;
  // Adds one entry per frame step, so an index in the list is a frame counted from the last clear.
  void update() override { presses.push_back(input->pressed(button)); }
};

class InputControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object& o = e.createObject("Player");
    player = &o.addComponent<kit_test::FakePlayer>();
    // One probe runs before the input component's turn, one after: both must agree.
    early = &e.createObject("Early").addComponent<PressProbe>();
    input = &o.addComponent<kit::InputControl>();
    late = &e.createObject("Late").addComponent<PressProbe>();
    early->input = late->input = input;
    // This warm-up frame adds an entry to both probes; clearing them afterwards makes entry 0 the
    // first frame of the test itself.
    e.step(0.02f);
    early->presses.clear();
    late->presses.clear();
  }
  engine::Engine e;
  kit_test::FakePlayer* player = nullptr;
  kit::InputControl* input = nullptr;
  PressProbe* early = nullptr;
  PressProbe* late = nullptr;
};

TEST_F(InputControlTest, HeldFlagIsOnePress) {
  input->menu = true;
  // Three held frames give true, false, false; the released frame adds false, and holding again
  // adds true. Without that released frame the second hold would be part of the first.
  for (int i = 0; i < 3; ++i) e.step(0.02f);
  input->menu = false;
  e.step(0.02f);
  input->menu = true;
  e.step(0.02f);
  const std::vector<bool> expected{true, false, false, false, true};
  EXPECT_EQ(early->presses, expected);
  EXPECT_EQ(late->presses, expected);
  EXPECT_TRUE(input->held(Button::Menu));
}

TEST_F(InputControlTest, KeysCountUnlessSwitchedOff) {
  e.input().press(engine::Key::Tab);
  e.step(0.02f);
  EXPECT_EQ(early->presses.back(), true);
  EXPECT_TRUE(input->held(Button::Menu));
  e.input().release(engine::Key::Tab);
  e.step(0.02f);
  // The key has been up for a frame, so pressing it again would count as a new press if the
  // keyboard were still read. The last false therefore comes from the switch and not from a key
  // still held.
  input->readKeyboard = false;
  e.input().press(engine::Key::Tab);
  e.step(0.02f);
  EXPECT_EQ(early->presses, (std::vector<bool>{true, false, false}));
}

TEST_F(InputControlTest, TapWithinOneFrameIsAPress) {
  // The key is up again before the frame runs, so looking only at its held state would miss the
  // tap. The press must show in one frame and be gone in the next.
  e.input().press(engine::Key::Tab);
  e.input().release(engine::Key::Tab);
  e.step(0.02f);
  e.step(0.02f);
  EXPECT_EQ(late->presses, (std::vector<bool>{true, false}));
}

TEST_F(InputControlTest, MovementAxesFromFieldsOrKeys) {
  input->moveX = -0.5f;
  EXPECT_EQ(input->moveAxisX(), -0.5f);
  // Back to zero so that the keys decide. The axes are read with no step in between, so they have
  // to follow the keys at the time of the call.
  input->moveX = 0;
  e.input().press(engine::Key::D);
  e.input().press(engine::Key::S);
  EXPECT_EQ(input->moveAxisX(), 1);
  EXPECT_EQ(input->moveAxisY(), -1);
  e.input().press(engine::Key::A);
  EXPECT_EQ(input->moveAxisX(), 0) << "opposite keys cancel";
}

TEST_F(InputControlTest, WeaponSlotFromFieldOrNumberKey) {
  // Zero means that no slot is asked for.
  EXPECT_EQ(input->requestedWeapon(), 0);
  e.input().press(engine::Key::Alpha3);
  EXPECT_EQ(input->requestedWeapon(), 3);
  // Alpha3 is still down, so the answer 2 shows that the field goes before the number keys.
  input->selectWeapon = 2;
  EXPECT_EQ(input->requestedWeapon(), 2);
}

TEST_F(InputControlTest, RestartingPlayerSilencesInput) {
  input->fire = true;
  input->moveY = 1;
  input->selectWeapon = 1;
  // The fields stay set and no step follows, so the readers must ask about the restart on each
  // call instead of relying on cleared fields.
  player->restarting = true;
  EXPECT_FALSE(input->held(Button::Fire));
  EXPECT_FALSE(input->pressed(Button::Fire));
  EXPECT_EQ(input->moveAxisY(), 0);
  EXPECT_EQ(input->requestedWeapon(), 0);
}

}  // namespace
