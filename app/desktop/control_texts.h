#pragma once
// The texts that speak of controls (the in-level help line, the level-1 tip, the squad orders,
// the HUD's pause button)
// as the desktop says them: built from the player's current bindings and the device in use
// (keyboard and mouse, or a pad), in both languages, and put into the game's text table so
// every label showing them follows. The phone build keeps the table's own wording.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "settings.h"

namespace desktop {

enum class Device { Keyboard, Pad };

// A key's name for the player: SDL's in English ("Left Shift"), Chinese where the key has a
// name of its own ("空格", "鼠标左键"); letters and F keys are the same in both.
std::string keyLabel(SDL_Scancode code, Language language);

struct Wording {
  std::string chinese, english;
};
// The desktop's wording of a text key, or nothing for a key that does not speak of controls.
std::optional<Wording> controlText(std::string_view key, const KeyBindings& keys, Device device);

// Puts the wording of every such key into the game's table. Cheap enough to call when the
// bindings or the device change; it allocates, so not every frame.
void applyControlTexts(engine::Engine& engine, const KeyBindings& keys, Device device);

}  // namespace desktop
