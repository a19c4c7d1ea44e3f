// The sound and music switches: a key of 1 or 0 decides the buttons and the volume every frame,
// any other value changes nothing.
#include "flow/setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "flow/music_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

using namespace game;

namespace {

// Checks how a stored switch value turns into button visibility and audio volume, for the setting
// and MusicManager components. Tests put the value into prefs directly or through on, off and
// setMusic, step the engine, then read the two buttons and the volume. Both components write the
// same engine volume, so their order counts when they share a scene.
constexpr float kFrame = 1.0f / 60;

struct Buttons {
  engine::Object* on;
  engine::Object* off;
};

Buttons buttons(engine::Engine& e, const char* prefix) {
  return {&e.createObject(std::string(prefix) + "On"),
          &e.createObject(std::string(prefix) + "Off")};
}

struct SwitchCase {
  // nullopt means the key is not written at all, which is a separate case from a stored 0 although
  // both expect the off state.
  std::optional<int> stored;
  bool onShown, offShown;
  float volume;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << (c.stored ? std::to_string(*c.stored) : std::string("no key"));
}

// The scene's own state before the first frame: both buttons shown, the volume at 0.5, so a
// case that changes nothing shows as such.
class SoundSwitch : public ::testing::TestWithParam<SwitchCase> {
 protected:
  void SetUp() override {
    // Stored before the component is created, so the value is there from its first frame.
    if (GetParam().stored) e.prefs().setInt(setting::kKey, *GetParam().stored);
    e.audio().volume = 0.5f;
    b = buttons(e, "Sound");
    auto& s = e.createObject("Settings").addComponent<setting>();
    s.btn_on = b.on;
    s.btn_off = b.off;
  }
  engine::Engine e;
  Buttons b{};
};

TEST_P(SoundSwitch, FollowsTheStoredValueEveryFrame) {
  // Three frames rather than one, so a result that flips or drifts in a later frame fails too.
  for (int i = 0; i < 3; ++i) e.step(kFrame);
  EXPECT_EQ(b.on->activeSelf(), GetParam().onShown);
  EXPECT_EQ(b.off->activeSelf(), GetParam().offShown);
  // Exact comparison works because 0, 0.5 and 1 have exact float values.
  EXPECT_EQ(e.audio().volume, GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(Values, SoundSwitch,
                         ::testing::Values(SwitchCase{1, true, false, 1.0f},
                                           SwitchCase{0, false, true, 0.0f},
                                           SwitchCase{std::nullopt, false, true, 0.0f},
                                           SwitchCase{2, true, true, 0.5f},
                                           SwitchCase{-1, true, true, 0.5f}),
                         [](const auto& p) {
                           if (!p.param.stored) return std::string("NoKey");
                           const int v = *p.param.stored;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so -1 becomes Minus1.
                           return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v);
                         });

TEST(SoundSwitchOps, OnAndOffWriteTheKeyAndTheNextFrameFollows) {
  engine::Engine e;
  Buttons b = buttons(e, "Sound");
  auto& s = e.createObject("Settings").addComponent<setting>();
  s.btn_on = b.on;
  s.btn_off = b.off;
  s.off();
  // The frame applies the stored key to the buttons, so they are read only after a step.
  e.step(kFrame);
  EXPECT_EQ(e.prefs().getInt(setting::kKey, -1), 0);
  EXPECT_TRUE(b.off->activeSelf());
  s.on();
  e.step(kFrame);
  EXPECT_TRUE(b.on->activeSelf());
  EXPECT_FALSE(b.off->activeSelf());
  EXPECT_EQ(e.audio().volume, 1.0f);
}

TEST(MusicSwitch, CreatesTheKeyAsOnAndKeepsAStoredOne) {
  for (std::optional<int> stored : {std::optional<int>{}, std::optional<int>{0}}) {
    engine::Engine e;
    if (stored) e.prefs().setInt(MusicManager::kKey, *stored);
    // No frame is stepped, so the key must exist once addComponent returns. A missing key becomes
    // 1, while a stored 0 must stay 0.
    e.createObject("Music").addComponent<MusicManager>();
    EXPECT_EQ(e.prefs().getInt(MusicManager::kKey, -1), stored.value_or(1));
  }
}

TEST(MusicSwitch, SetMusicDecidesTheButtonsAndAnyOtherValueChangesNothing) {
  engine::Engine e;
  Buttons b = buttons(e, "Music");
  auto& m = e.createObject("Music").addComponent<MusicManager>();
  m.music_on = b.on;
  m.music_off = b.off;
  m.setMusic(0);
  e.step(kFrame);
  EXPECT_FALSE(b.on->activeSelf());
  EXPECT_TRUE(b.off->activeSelf());
  EXPECT_EQ(e.audio().volume, 0.0f);
  // 7 is neither on nor off, so the state left by setMusic(0) must remain: the off button shown
  // and the volume at 0.
  m.setMusic(7);
  e.step(kFrame);
  EXPECT_TRUE(b.off->activeSelf());
  EXPECT_EQ(e.audio().volume, 0.0f);
}

// Both switches drive the one volume: the one that runs later in the frame wins.
TEST(BothSwitches, TheLaterOneInTheFrameDecidesTheVolume) {
  engine::Engine e;
  e.prefs().setInt(setting::kKey, 1);
  e.prefs().setInt(MusicManager::kKey, 0);
  engine::Object& o = e.createObject("Audio");
  // Added first, so it runs first and sets the volume to 1; MusicManager then reads its 0 and
  // brings it down to 0. No buttons are assigned, so both must get through the frame without them.
  o.addComponent<setting>();
  o.addComponent<MusicManager>();
  e.step(kFrame);
  EXPECT_EQ(e.audio().volume, 0.0f);
}

}  // namespace
