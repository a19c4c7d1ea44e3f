/*
 * Holds the table of actions with their names and default keys, and answers which actions a key
 * drives. Mouse buttons and wheel steps are given codes above SDL's scancodes, so one KeyBindings
 * array holds keys and mouse alike. Callers turn SDL mouse events into such codes with
 * mouseButtonCode() and wheelCode(), then look them up with actionsOn() as they would a key.
 * keyName() and keyByName() convert codes to text and back.
 */
#include "bindings.h"

#include <SDL_keyboard.h>

namespace desktop {
namespace {

using engine::Key;

// Past every scancode SDL has; still within the enumeration's range of values.
constexpr int kMouseBase = 1000;
// The position is the code's offset from kMouseBase: five buttons in SDL's order, then wheel up at
// 5 and down at 6, as wheelCode() expects.
constexpr const char* kMouseNames[] = {"Mouse Left", "Mouse Middle", "Mouse Right", "Mouse 4",
                                       "Mouse 5",    "Wheel Up",     "Wheel Down"};
constexpr int kMouseCodes = static_cast<int>(std::size(kMouseNames));
// Keeps mouse codes from meeting a real key's scancode should SDL's range grow.
static_assert(kMouseBase > SDL_NUM_SCANCODES);

constexpr SDL_Scancode mouseCode(int index) {
  return static_cast<SDL_Scancode>(kMouseBase + index);
}

// In the order of the Action enumeration.
constexpr ActionInfo kActions[] = {
    {"moveForward", "前进", "Forward", Key::W, {SDL_SCANCODE_W}},
    {"moveBack", "后退", "Back", Key::S, {SDL_SCANCODE_S}},
    {"moveLeft", "左移", "Left", Key::A, {SDL_SCANCODE_A}},
    {"moveRight", "右移", "Right", Key::D, {SDL_SCANCODE_D}},
    {"jump", "跳跃", "Jump", Key::Space, {SDL_SCANCODE_SPACE}},
    {"crouch", "蹲下", "Crouch", Key::LeftControl, {SDL_SCANCODE_C, SDL_SCANCODE_LCTRL}},
    {"prone", "卧倒", "Prone", Key::X, {SDL_SCANCODE_X}},
    {"sprint", "冲刺", "Sprint", Key::LeftShift, {SDL_SCANCODE_LSHIFT}},
    {"fire", "开火", "Fire", Key::F, {SDL_SCANCODE_F, mouseCode(0)}},
    {"aim", "瞄准", "Aim", Key::Z, {SDL_SCANCODE_Z, mouseCode(2)}},
    {"reload", "换弹", "Reload", Key::R, {SDL_SCANCODE_R}},
    {"use", "使用", "Use", Key::E, {SDL_SCANCODE_E}},
    {"nextWeapon", "下一把武器", "Next weapon", Key::Q, {SDL_SCANCODE_Q}},
    {"weapon1", "武器 1", "Weapon 1", Key::Alpha1, {SDL_SCANCODE_1}},
    {"weapon2", "武器 2", "Weapon 2", Key::Alpha2, {SDL_SCANCODE_2}},
    {"weapon3", "武器 3", "Weapon 3", Key::Alpha3, {SDL_SCANCODE_3}},
    {"weapon4", "武器 4", "Weapon 4", Key::Alpha4, {SDL_SCANCODE_4}},
    {"bulletTime", "子弹时间", "Bullet time", Key::B, {SDL_SCANCODE_B}},
    {"menu", "游戏菜单", "Game menu", Key::Tab, {SDL_SCANCODE_TAB, SDL_SCANCODE_M}},
    {"pause", "暂停", "Pause", Key::P, {SDL_SCANCODE_P}},
    {"back", "返回上一级", "Back (menus)", Key::Escape, {SDL_SCANCODE_ESCAPE}},
    {"lookLeft", "向左看", "Look left", Key::Count, {SDL_SCANCODE_LEFT}},
    {"lookRight", "向右看", "Look right", Key::Count, {SDL_SCANCODE_RIGHT}},
    {"lookUp", "向上看", "Look up", Key::Count, {SDL_SCANCODE_UP}},
    {"lookDown", "向下看", "Look down", Key::Count, {SDL_SCANCODE_DOWN}},
};
// Catches a missing or extra row, but not two rows swapped: actionInfo() indexes by the
// enumeration's value, so the order has to be kept by hand.
static_assert(std::size(kActions) == static_cast<std::size_t>(kActionCount));

}  // namespace

const ActionInfo& actionInfo(Action a) {
  return kActions[static_cast<int>(a)];
}

std::optional<Action> actionById(const std::string& id) {
  for (int i = 0; i < kActionCount; ++i)
    if (id == kActions[i].id) return static_cast<Action>(i);
  return std::nullopt;
}

KeyBindings defaultKeyBindings() {
  // Zeroed first, and zero is SDL_SCANCODE_UNKNOWN, which marks an empty slot throughout.
  KeyBindings b{};
  for (int i = 0; i < kActionCount; ++i) b[i] = kActions[i].defaultKeys;
  return b;
}

std::vector<Action> actionsOn(const KeyBindings& b, SDL_Scancode code) {
  std::vector<Action> out;
  // Empty slots hold this code, so without the check it would match the actions that have a slot
  // free.
  if (code == SDL_SCANCODE_UNKNOWN) return out;
  for (int i = 0; i < kActionCount; ++i)
    for (SDL_Scancode k : b[i])
      if (k == code) {
        out.push_back(static_cast<Action>(i));
        // An action is listed once even if the key sits in two of its slots; inConflict() counts
        // on that.
        break;
      }
  return out;
}

// The action itself is among those found on its key, so more than one means another action shares
// it. Empty slots find none.
bool inConflict(const KeyBindings& b, Action a) {
  for (SDL_Scancode k : b[static_cast<int>(a)])
    if (actionsOn(b, k).size() > 1) return true;
  return false;
}

// Clears the key from the action's other slots before setting it, so it is not held twice. Other
// actions keep theirs, and inConflict() reports the clash. `slot` must be a valid index;
// SDL_SCANCODE_UNKNOWN empties it.
void bind(KeyBindings& b, Action a, int slot, SDL_Scancode code) {
  auto& keys = b[static_cast<int>(a)];
  for (SDL_Scancode& k : keys)
    if (k == code) k = SDL_SCANCODE_UNKNOWN;
  keys[static_cast<std::size_t>(slot)] = code;
}

SDL_Scancode mouseButtonCode(int sdlButton) {
  if (sdlButton < SDL_BUTTON_LEFT || sdlButton > SDL_BUTTON_X2) return SDL_SCANCODE_UNKNOWN;
  // SDL counts buttons from 1, so the right button, 3, becomes index 2 and code 1002.
  return mouseCode(sdlButton - SDL_BUTTON_LEFT);
}

SDL_Scancode wheelCode(bool up) {
  return mouseCode(up ? 5 : 6);
}

bool isMouseCode(SDL_Scancode code) {
  const int c = static_cast<int>(code);
  return c >= kMouseBase && c < kMouseBase + kMouseCodes;
}

std::string keyName(SDL_Scancode code) {
  if (code == SDL_SCANCODE_UNKNOWN) return "";
  // Handled before SDL is asked, since these codes lie outside its table.
  if (isMouseCode(code)) return kMouseNames[static_cast<int>(code) - kMouseBase];
  return SDL_GetScancodeName(code);
}

// Reverses keyName(): the empty text gives an empty slot, mouse names are tried first, and a name
// SDL does not know gives SDL_SCANCODE_UNKNOWN.
SDL_Scancode keyByName(const std::string& name) {
  if (name.empty()) return SDL_SCANCODE_UNKNOWN;
  for (int i = 0; i < kMouseCodes; ++i)
    if (name == kMouseNames[i]) return mouseCode(i);
  return SDL_GetScancodeFromName(name.c_str());
}

}  // namespace desktop
