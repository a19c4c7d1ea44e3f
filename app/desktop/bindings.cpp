/*
 * Holds the fixed facts about each action and the operations on a set of key bindings. The table
 * and the bindings are both indexed by the action's number, so the enumeration, the table and its
 * order have to change together. The bindings live with the caller: they start from the defaults,
 * are changed by bind() and searched by actionsOn(), on which the conflict check is built. Two
 * actions may share a key, and this is shown rather than prevented.
 */
#include "bindings.h"

#include <SDL_keyboard.h>

namespace desktop {
namespace {

using engine::Key;

// In the order of the Action enumeration.
constexpr ActionInfo kActions[] = {
    {"moveForward", "前进", "Forward", Key::W},
    {"moveBack", "后退", "Back", Key::S},
    {"moveLeft", "左移", "Left", Key::A},
    {"moveRight", "右移", "Right", Key::D},
    {"jump", "跳跃", "Jump", Key::Space},
    {"crouch", "蹲下", "Crouch", Key::LeftControl},
    {"prone", "卧倒", "Prone", Key::X},
    {"sprint", "冲刺", "Sprint", Key::LeftShift},
    {"fire", "开火", "Fire", Key::F},
    {"aim", "瞄准", "Aim", Key::Z},
    {"reload", "换弹", "Reload", Key::R},
    {"use", "使用", "Use", Key::E},
    {"nextWeapon", "下一把武器", "Next weapon", Key::Q},
    {"weapon1", "武器 1", "Weapon 1", Key::Alpha1},
    {"weapon2", "武器 2", "Weapon 2", Key::Alpha2},
    {"weapon3", "武器 3", "Weapon 3", Key::Alpha3},
    {"weapon4", "武器 4", "Weapon 4", Key::Alpha4},
    {"bulletTime", "子弹时间", "Bullet time", Key::B},
    {"menu", "游戏菜单", "Game menu", Key::Tab},
    {"pause", "暂停", "Pause", Key::P},
    {"back", "返回上一级", "Back (menus)", Key::Escape},
    {"lookLeft", "向左看", "Look left", Key::Count},
    {"lookRight", "向右看", "Look right", Key::Count},
    {"lookUp", "向上看", "Look up", Key::Count},
    {"lookDown", "向下看", "Look down", Key::Count},
};
// Stops the build when an action is added without a row. It checks the number of rows only; their
// order must be kept by hand.
static_assert(std::size(kActions) == static_cast<std::size_t>(kActionCount));

}  // namespace

// Action::Count is not a valid argument, as it would index past the table. The reference stays
// good for the whole run.
const ActionInfo& actionInfo(Action a) {
  return kActions[static_cast<int>(a)];
}

// Ids must match exactly, including case; an unknown one gives nullopt.
std::optional<Action> actionById(const std::string& id) {
  for (int i = 0; i < kActionCount; ++i)
    if (id == kActions[i].id) return static_cast<Action>(i);
  return std::nullopt;
}

KeyBindings defaultKeyBindings() {
  // Zeroed, and SDL_SCANCODE_UNKNOWN is 0, so a slot not set below is empty. No key appears twice
  // in the defaults, so they start without conflicts.
  KeyBindings b{};
  auto set = [&b](Action a, SDL_Scancode first, SDL_Scancode second = SDL_SCANCODE_UNKNOWN) {
    b[static_cast<int>(a)] = {first, second};
  };
  set(Action::MoveForward, SDL_SCANCODE_W);
  set(Action::MoveBack, SDL_SCANCODE_S);
  set(Action::MoveLeft, SDL_SCANCODE_A);
  set(Action::MoveRight, SDL_SCANCODE_D);
  set(Action::Jump, SDL_SCANCODE_SPACE);
  set(Action::Crouch, SDL_SCANCODE_C, SDL_SCANCODE_LCTRL);
  set(Action::Prone, SDL_SCANCODE_X);
  set(Action::Sprint, SDL_SCANCODE_LSHIFT);
  set(Action::Fire, SDL_SCANCODE_F);
  set(Action::Aim, SDL_SCANCODE_Z);
  set(Action::Reload, SDL_SCANCODE_R);
  set(Action::Use, SDL_SCANCODE_E);
  set(Action::NextWeapon, SDL_SCANCODE_Q);
  set(Action::Weapon1, SDL_SCANCODE_1);
  set(Action::Weapon2, SDL_SCANCODE_2);
  set(Action::Weapon3, SDL_SCANCODE_3);
  set(Action::Weapon4, SDL_SCANCODE_4);
  set(Action::BulletTime, SDL_SCANCODE_B);
  set(Action::Menu, SDL_SCANCODE_TAB, SDL_SCANCODE_M);
  set(Action::Pause, SDL_SCANCODE_P);
  set(Action::Back, SDL_SCANCODE_ESCAPE);
  set(Action::LookLeft, SDL_SCANCODE_LEFT);
  set(Action::LookRight, SDL_SCANCODE_RIGHT);
  set(Action::LookUp, SDL_SCANCODE_UP);
  set(Action::LookDown, SDL_SCANCODE_DOWN);
  return b;
}

std::vector<Action> actionsOn(const KeyBindings& b, SDL_Scancode code) {
  std::vector<Action> out;
  // Without this, asking for no key would return each action that has an empty slot.
  if (code == SDL_SCANCODE_UNKNOWN) return out;
  for (int i = 0; i < kActionCount; ++i)
    for (SDL_Scancode k : b[i])
      if (k == code) {
        out.push_back(static_cast<Action>(i));
        // An action is listed once even if both its slots hold the key, so that it cannot seem to
        // be in conflict with itself.
        break;
      }
  return out;
}

// The action itself is in the list for its own key, hence more than one. Empty slots yield an
// empty list and never conflict.
bool inConflict(const KeyBindings& b, Action a) {
  for (SDL_Scancode k : b[static_cast<int>(a)])
    if (actionsOn(b, k).size() > 1) return true;
  return false;
}

// The key is cleared from the action first and written last, so it survives being bound to the
// slot it was already in. Binding C to slot 1 of {C, left Control} gives {none, C}. Passing
// SDL_SCANCODE_UNKNOWN empties the slot. The slot must be 0 or 1.
void bind(KeyBindings& b, Action a, int slot, SDL_Scancode code) {
  auto& keys = b[static_cast<int>(a)];
  for (SDL_Scancode& k : keys)
    if (k == code) k = SDL_SCANCODE_UNKNOWN;
  keys[static_cast<std::size_t>(slot)] = code;
}

std::string keyName(SDL_Scancode code) {
  if (code == SDL_SCANCODE_UNKNOWN) return "";
  return SDL_GetScancodeName(code);
}

// The reverse of keyName(). SDL gives SDL_SCANCODE_UNKNOWN for a name it does not know, so such a
// name ends up as an empty slot.
SDL_Scancode keyByName(const std::string& name) {
  if (name.empty()) return SDL_SCANCODE_UNKNOWN;
  return SDL_GetScancodeFromName(name.c_str());
}

}  // namespace desktop
