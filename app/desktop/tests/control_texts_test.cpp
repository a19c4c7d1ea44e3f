// The texts that name controls follow the bindings and the device, in both languages, and reach
// the labels of a running level.
#include "control_texts.h"

#include <gtest/gtest.h>

#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/text.h"
#include "test_session.h"

namespace desktop {
namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ControlTexts, TheHelpLineNamesTheBoundKeysOrThePadsButtons) {
  KeyBindings keys = defaultKeyBindings();
  bind(keys, Action::Fire, 0, SDL_SCANCODE_G);
  bind(keys, Action::Fire, 1, SDL_SCANCODE_UNKNOWN);
  bind(keys, Action::Aim, 0, SDL_SCANCODE_G);
  bind(keys, Action::Use, 0, SDL_SCANCODE_SPACE);
  const Wording k = *controlText("help_line", keys, Device::Keyboard);
  struct Case {
    const std::string& text;
    const char* wanted;
    const char* unwanted;
  };
  for (const Case& c : {Case{k.english, "G fire", "F fire"}, Case{k.english, "G aim", "Z aim"},
                        Case{k.chinese, "G 射击", "F 射击"}, Case{k.chinese, "空格 使用", "E 使用"},
                        Case{k.english, "WASD move", "Space move"}}) {
    EXPECT_TRUE(has(c.text, c.wanted)) << c.text;
    EXPECT_FALSE(has(c.text, c.unwanted)) << c.text;
  }
  const Wording pad = *controlText("help_line", keys, Device::Pad);
  EXPECT_TRUE(has(pad.english, "RT fire")) << pad.english;
  EXPECT_TRUE(has(pad.chinese, "左摇杆")) << pad.chinese;
  EXPECT_FALSE(has(pad.english, "G fire"));
  // The level-1 tip speaks of keys on the desktop, never of the screen.
  const Wording tip = *controlText("hint_controls", defaultKeyBindings(), Device::Keyboard);
  EXPECT_FALSE(has(tip.chinese, "屏幕")) << tip.chinese;
  EXPECT_TRUE(has(tip.english, "F/Mouse Left to shoot")) << tip.english;
  EXPECT_FALSE(controlText("brief_level1", keys, Device::Keyboard)) << "not a text about controls";
}

// The HUD's pause button, which the captured mouse cannot reach, names the keys that press it:
// Escape always, and the pause action's first key.
TEST(ControlTexts, TheHudsPauseButtonNamesItsKeys) {
  struct Case {
    SDL_Scancode pause;  // bound to the pause action's first slot
    Device device;
    const char* chinese;
    const char* english;
  };
  for (const Case& c :
       {Case{SDL_SCANCODE_P, Device::Keyboard, "暂停 (Esc/P)", "Pause (Esc/P)"},
        Case{SDL_SCANCODE_SPACE, Device::Keyboard, "暂停 (Esc/空格)", "Pause (Esc/Space)"},
        Case{SDL_SCANCODE_ESCAPE, Device::Keyboard, "暂停 (Esc)", "Pause (Esc)"},
        Case{SDL_SCANCODE_UNKNOWN, Device::Keyboard, "暂停 (Esc)", "Pause (Esc)"},
        Case{SDL_SCANCODE_P, Device::Pad, "暂停 (Start)", "Pause (Start)"}}) {
    KeyBindings keys = defaultKeyBindings();
    bind(keys, Action::Pause, 0, c.pause);
    const Wording w = *controlText("hud_pause", keys, c.device);
    EXPECT_EQ(w.chinese, c.chinese);
    EXPECT_EQ(w.english, c.english);
  }
}

TEST(ControlTexts, KeyNamesReadInTheChosenLanguage) {
  struct Case {
    SDL_Scancode code;
    const char* chinese;
    const char* english;
  };
  for (const Case& c :
       {Case{SDL_SCANCODE_SPACE, "空格", "Space"},
        Case{SDL_SCANCODE_LSHIFT, "左Shift", "Left Shift"},
        Case{mouseButtonCode(SDL_BUTTON_LEFT), "鼠标左键", "Mouse Left"},
        Case{wheelCode(true), "滚轮上", "Wheel Up"}, Case{SDL_SCANCODE_G, "G", "G"}}) {
    EXPECT_EQ(keyLabel(c.code, Language::Chinese), c.chinese);
    EXPECT_EQ(keyLabel(c.code, Language::English), c.english);
  }
}

// In a level the help line's label follows a rebinding.
TEST(ControlTexts, ALevelsHelpLineFollowsTheBindings) {
  auto session = testSession("level1", 5);
  engine::Engine& e = session->engine();
  KeyBindings keys = defaultKeyBindings();
  bind(keys, Action::Fire, 0, SDL_SCANCODE_G);
  applyControlTexts(e, keys, Device::Keyboard);
  for (int i = 0; i < 2; ++i) e.step(1.0f / 60);
  const engine::Object* help = e.find("HelpText");
  ASSERT_NE(help, nullptr);
  const std::string& shown = help->getComponent<engine::Text>()->text;
  EXPECT_TRUE(has(shown, "G 射击")) << shown;
  const engine::Object* pause = e.findByPath("Canvas/HUD/Pause/Label");
  ASSERT_NE(pause, nullptr);
  // The HUD shows once the briefing is closed.
  engine::Object* ok = e.findByPath("Canvas/Brief/OK");
  ASSERT_NE(ok, nullptr);
  ok->getComponent<engine::Button>()->click();
  for (int i = 0; i < 2; ++i) e.step(1.0f / 60);
  ASSERT_TRUE(pause->activeInHierarchy());
  EXPECT_EQ(pause->getComponent<engine::Text>()->text, "暂停 (Esc/P)");
}

}  // namespace
}  // namespace desktop
