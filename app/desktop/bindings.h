#pragma once
// What each desktop key does. Every action the player has is pressed through the engine key the
// game reads for it (docs/character-kit.md), so a rebinding changes only which desktop keys reach
// that engine key; the game and the kit never learn of it. An action has two slots, so a second
// key can do the same thing (C and left Control both crouch).
#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace desktop {

enum class Action {
  MoveForward,
  MoveBack,
  MoveLeft,
  MoveRight,
  Jump,
  Crouch,
  Prone,
  Sprint,
  Fire,
  Aim,
  Reload,
  Use,
  NextWeapon,
  Weapon1,
  Weapon2,
  Weapon3,
  Weapon4,
  BulletTime,
  Menu,
  Pause,
  Back,
  // Turning with keys, so the game plays without a mouse. No engine key: they write the look.
  LookLeft,
  LookRight,
  LookUp,
  LookDown,
  Count
};
constexpr int kActionCount = static_cast<int>(Action::Count);
constexpr int kSlots = 2;

struct ActionInfo {
  const char* id;  // the key in the settings file
  const char* chinese;
  const char* english;
  engine::Key key;  // the engine key the game reads for it; Key::Count for the look actions
  std::array<SDL_Scancode, kSlots> defaultKeys;  // SDL_SCANCODE_UNKNOWN: an empty slot
};
const ActionInfo& actionInfo(Action a);
std::optional<Action> actionById(const std::string& id);

// For each action, its keys; SDL_SCANCODE_UNKNOWN is an empty slot.
using KeyBindings = std::array<std::array<SDL_Scancode, kSlots>, kActionCount>;
KeyBindings defaultKeyBindings();

// The actions a key is bound to, in action order.
std::vector<Action> actionsOn(const KeyBindings& b, SDL_Scancode code);
// Whether one of the action's keys is bound to another action as well.
bool inConflict(const KeyBindings& b, Action a);
// Binds `code` to the action's slot. A key already in the other slot of the same action moves
// here (the action keeps one entry for it); a key bound to another action stays there too, and
// both show as in conflict until one is changed.
void bind(KeyBindings& b, Action a, int slot, SDL_Scancode code);

// Mouse buttons and the wheel bind as keys do, by codes past the keyboard's. A wheel notch is a
// press that lasts one step.
SDL_Scancode mouseButtonCode(int sdlButton);  // SDL_BUTTON_LEFT … SDL_BUTTON_X2; else none
SDL_Scancode wheelCode(bool up);
bool isMouseCode(SDL_Scancode code);

// The key's name as SDL spells it ("W", "Left Shift"); "" for none. Names are what the settings
// file stores, so they survive a change of layout.
std::string keyName(SDL_Scancode code);
SDL_Scancode keyByName(const std::string& name);

}  // namespace desktop
