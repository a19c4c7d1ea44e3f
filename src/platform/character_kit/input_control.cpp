/*
 * Merges two input sources, the written fields and the engine's keys, into one answer for each
 * button, axis and weapon slot. Buttons pass through three layers: raw() reads the sources, held()
 * silences them while the player restarts, and pressed() compares held() with the state kept from
 * the previous frame. lateUpdate() refreshes that state, so presses are to be read before it runs,
 * as from an update().
 */
#include "platform/character_kit/input_control.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

using engine::Key;

// Pairs a button's field with its key through a pointer to member, so raw() needs no switch over
// the buttons.
struct Binding {
  bool InputControl::*flag;
  Key key;
};

// One row per button, in the order of the Button enumeration.
constexpr Binding kBindings[] = {
    {&InputControl::fire, Key::F},           {&InputControl::reload, Key::R},
    {&InputControl::zoomHold, Key::Z},       {&InputControl::useHold, Key::E},
    {&InputControl::sprint, Key::LeftShift}, {&InputControl::crouch, Key::LeftControl},
    {&InputControl::prone, Key::X},          {&InputControl::jump, Key::Space},
    {&InputControl::menu, Key::Tab},         {&InputControl::pause, Key::P},
    {&InputControl::bulletTime, Key::B},     {&InputControl::nextWeapon, Key::Q},
};
// Catches a missing or extra row but not two swapped ones; binding() indexes the table by the
// enumeration's value, so the order matters too.
static_assert(std::size(kBindings) == static_cast<std::size_t>(Button::Count));

const Binding& binding(Button b) {
  return kBindings[static_cast<int>(b)];
}

// Opposite keys held together cancel out to 0.
float axis(const engine::Input& in, Key minus, Key plus) {
  return (in.getKey(plus) ? 1.0f : 0.0f) - (in.getKey(minus) ? 1.0f : 0.0f);
}

}  // namespace

void InputControl::start() {
  player_.find(engine());
}

bool InputControl::raw(Button b) const {
  const Binding& bind = binding(b);
  // A set field counts even with the keyboard switched off.
  if (this->*bind.flag) return true;
  if (!readKeyboard) return false;
  const engine::Input& in = engine().input();
  // The second test covers a key that went down but is no longer held, such as a tap within one
  // frame.
  return in.getKey(bind.key) || in.getKeyDown(bind.key);
}

bool InputControl::held(Button b) const {
  if (player_ && player_->isRestarting()) return false;
  return raw(b);
}

bool InputControl::pressed(Button b) const {
  return held(b) && !heldLastFrame_[static_cast<int>(b)];
}

float InputControl::moveAxisX() const {
  if (player_ && player_->isRestarting()) return 0;
  // A nonzero field overrides the keys and is returned as written, not limited to -1..1.
  if (moveX != 0 || !readKeyboard) return moveX;
  return axis(engine().input(), Key::A, Key::D);
}

float InputControl::moveAxisY() const {
  if (player_ && player_->isRestarting()) return 0;
  if (moveY != 0 || !readKeyboard) return moveY;
  return axis(engine().input(), Key::S, Key::W);
}

int InputControl::requestedWeapon() const {
  if (player_ && player_->isRestarting()) return 0;
  if (selectWeapon != 0 || !readKeyboard) return selectWeapon;
  static constexpr Key kSlots[] = {Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4};
  // The lowest slot wins when several number keys go down together: 2 and 4 give 2.
  for (int i = 0; i < 4; ++i)
    if (engine().input().getKeyDown(kSlots[i])) return i + 1;
  return 0;
}

void InputControl::lateUpdate() {
  // Stores raw(), not held(): a button kept down through a restart is then already known as down
  // when the restart ends and does not count as a new press.
  for (int i = 0; i < static_cast<int>(Button::Count); ++i)
    heldLastFrame_[i] = raw(static_cast<Button>(i));
}

void registerInputControl(engine::TypeRegistry& registry) {
  registry.add<InputControl>("InputControl", [](auto& t) {
    t.field("moveX", &InputControl::moveX, "strafe input, -1 left .. 1 right");
    t.field("moveY", &InputControl::moveY, "walk input, -1 back .. 1 forward");
    t.field("lookX", &InputControl::lookX, "view turn this frame, degrees right");
    t.field("lookY", &InputControl::lookY, "view turn this frame, degrees up");
    t.field("fire", &InputControl::fire, "fire held (key F)");
    t.field("reload", &InputControl::reload, "reload held (key R)");
    t.field("zoomHold", &InputControl::zoomHold, "zoom / block held (key Z)");
    t.field("useHold", &InputControl::useHold, "use held (key E)");
    t.field("sprint", &InputControl::sprint, "sprint held (left shift)");
    t.field("crouch", &InputControl::crouch, "crouch toggle held (left control)");
    t.field("prone", &InputControl::prone, "prone toggle held (key X)");
    t.field("jump", &InputControl::jump, "jump held (space)");
    t.field("menu", &InputControl::menu, "in-game menu button held (tab)");
    t.field("pause", &InputControl::pause, "pause button held (key P)");
    t.field("bulletTime", &InputControl::bulletTime, "bullet-time button held (key B)");
    t.field("nextWeapon", &InputControl::nextWeapon, "next-weapon button held (key Q)");
    t.field("selectWeapon", &InputControl::selectWeapon, "weapon slot asked for, 1-based; 0 none");
    t.field("readKeyboard", &InputControl::readKeyboard, "let the engine's keys count as well");
  });
}

}  // namespace kit
