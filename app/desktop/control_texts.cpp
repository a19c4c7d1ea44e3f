/*
 * Turns the current key bindings and the device in use into finished sentences in Chinese and
 * English. applyControlTexts goes through a fixed list of text keys, gets each sentence from
 * controlText and writes it to the game's table. For the keyboard, helpers read the binding slots
 * and name each key through keyLabel; for a pad the button names are fixed. Nothing is kept
 * between calls, so a changed binding or device shows only once applyControlTexts runs again.
 */
#include "control_texts.h"

#include <SDL_keyboard.h>

#include <array>
#include <utility>

#include "localization/localization_manager.h"

namespace desktop {
namespace {

// Keys whose Chinese name is not SDL's English one; the rest read alike in both.
constexpr std::pair<const char*, const char*> kChineseNames[] = {
    {"Space", "空格"},
    {"Return", "回车"},
    {"Escape", "Esc"},
    {"Backspace", "退格"},
    {"Left Shift", "左Shift"},
    {"Right Shift", "右Shift"},
    {"Left Ctrl", "左Ctrl"},
    {"Right Ctrl", "右Ctrl"},
    {"Left Alt", "左Alt"},
    {"Right Alt", "右Alt"},
    {"Up", "上"},
    {"Down", "下"},
    {"Left", "左"},
    {"Right", "右"},
    {"CapsLock", "大写锁定"},
    {"Delete", "Delete"},
    {"Mouse Left", "鼠标左键"},
    {"Mouse Right", "鼠标右键"},
    {"Mouse Middle", "鼠标中键"},
    {"Mouse 4", "鼠标侧键4"},
    {"Mouse 5", "鼠标侧键5"},
    {"Wheel Up", "滚轮上"},
    {"Wheel Down", "滚轮下"},
};

// The action's keys for a help line: both slots, "/" between ("F/鼠标左键"); "" when unbound.
std::string keysOf(const KeyBindings& keys, Action a, Language l) {
  std::string out;
  for (SDL_Scancode k : keys[static_cast<std::size_t>(a)]) {
    if (k == SDL_SCANCODE_UNKNOWN) continue;
    if (!out.empty()) out += "/";
    out += keyLabel(k, l);
  }
  return out;
}

// The four movement keys: "WASD" when they are single letters, else each in turn.
std::string moveKeys(const KeyBindings& keys, Language l) {
  // Forward, left, back, right is the order that spells WASD; the enum's own order would give
  // WSAD.
  const Action moves[] = {Action::MoveForward, Action::MoveLeft, Action::MoveBack,
                          Action::MoveRight};
  std::string letters, named;
  bool allLetters = true;
  for (Action a : moves) {
    const SDL_Scancode k = keys[static_cast<std::size_t>(a)][0];
    const std::string label = keyLabel(k, l);
    // The size is in bytes, so a Chinese name such as 上 (three bytes in UTF-8) does not count as
    // one letter. Arrow keys in the first slots give 上/左/下/右, not the four run together.
    allLetters = allLetters && label.size() == 1;
    letters += label;
    named += (named.empty() ? "" : "/") + label;
  }
  return allLetters ? letters : named;
}

// The first key bound to the action, for the help line, which has one line's room.
std::string firstKeyOf(const KeyBindings& keys, Action a, Language l) {
  for (SDL_Scancode k : keys[static_cast<std::size_t>(a)])
    if (k != SDL_SCANCODE_UNKNOWN) return keyLabel(k, l);
  return "";
}

struct Entry {
  Action action;
  const char* chinese;
  const char* english;
};
// Row i pairs with kPadButtons[i], so Fire is RT, Aim is LT and Menu is Back. helpLine loops over
// this table's size and indexes both, so a row added, removed or moved here needs the same change
// there.
constexpr Entry kHelp[] = {
    {Action::Fire, "射击", "fire"},
    {Action::Aim, "瞄准", "aim"},
    {Action::Use, "使用", "use"},
    {Action::Reload, "换弹", "reload"},
    {Action::BulletTime, "子弹时间", "bullet time"},
    {Action::Pause, "暂停", "pause"},
    {Action::Menu, "菜单", "menu"},
};
// The pad's layout (docs/desktop.md), which is not rebindable.
constexpr const char* kPadButtons[] = {"RT", "LT", "RB", "X", "LB", "Start", "Back"};

Wording helpLine(const KeyBindings& keys, Device d) {
  Wording w;
  if (d == Device::Pad) {
    w.chinese = "左摇杆 移动";
    w.english = "Left stick move";
  } else {
    w.chinese = moveKeys(keys, Language::Chinese) + " 移动";
    w.english = moveKeys(keys, Language::English) + " move";
  }
  for (std::size_t i = 0; i < std::size(kHelp); ++i) {
    const Entry& e = kHelp[i];
    const std::string zh =
        d == Device::Pad ? kPadButtons[i] : firstKeyOf(keys, e.action, Language::Chinese);
    const std::string en =
        d == Device::Pad ? kPadButtons[i] : firstKeyOf(keys, e.action, Language::English);
    // Both names come from the same slots, so they are empty together and one test serves for
    // both.
    if (zh.empty()) continue;  // an unbound action is not offered
    w.chinese += "，" + zh + " " + e.chinese;
    w.english += ", " + en + " " + e.english;
  }
  return w;
}

// An unbound Use falls back to a word, so the order still reads as a sentence. The pad's name has
// to agree with the Use row of the help line.
std::string useKey(const KeyBindings& keys, Device d, Language l) {
  if (d == Device::Pad) return "RB";
  const std::string k = keysOf(keys, Action::Use, l);
  return k.empty() ? (l == Language::Chinese ? "使用键" : "use") : k;
}

}  // namespace

// Looks the key up by its SDL name, not its scancode. A name missing from the table, such as W or
// F5, comes back unchanged in Chinese too.
std::string keyLabel(SDL_Scancode code, Language language) {
  const std::string name = keyName(code);
  if (language == Language::Chinese)
    for (const auto& [en, zh] : kChineseNames)
      if (name == en) return zh;
  return name;
}

std::optional<Wording> controlText(std::string_view key, const KeyBindings& keys, Device d) {
  const bool pad = d == Device::Pad;
  if (key == "help_line") return helpLine(keys, d);
  if (key == "hint_controls") {
    if (pad)
      return Wording{"提示：左摇杆移动，右摇杆瞄准，RT 射击",
                     "Tip: the left stick moves, the right stick aims, RT shoots"};
    return Wording{"提示：" + moveKeys(keys, Language::Chinese) + " 移动，鼠标瞄准，" +
                       keysOf(keys, Action::Fire, Language::Chinese) + " 射击",
                   "Tip: " + moveKeys(keys, Language::English) + " to move, the mouse to aim, " +
                       keysOf(keys, Action::Fire, Language::English) + " to shoot"};
  }
  // The HUD's pause button cannot be clicked while the mouse turns the view: it names the keys
  // that press it.
  if (key == "hud_pause") {
    if (pad) return Wording{"暂停 (Start)", "Pause (Start)"};
    // Esc is named whatever the bindings say, and the first filled Pause slot is added unless it
    // is Escape itself: P there gives "Pause (Esc/P)", Escape gives "Pause (Esc)".
    std::string zh = "Esc", en = "Esc";
    for (SDL_Scancode k : keys[static_cast<std::size_t>(Action::Pause)]) {
      if (k == SDL_SCANCODE_UNKNOWN) continue;
      if (k != SDL_SCANCODE_ESCAPE) {
        zh += "/" + keyLabel(k, Language::Chinese);
        en += "/" + keyLabel(k, Language::English);
      }
      break;
    }
    return Wording{"暂停 (" + zh + ")", "Pause (" + en + ")"};
  }
  if (key == "level8_orders_follow")
    return Wording{
        "对队友按 " + useKey(keys, d, Language::Chinese) + "：跟随 / 原地待命",
        "Press " + useKey(keys, d, Language::English) + " on a squad mate: follow me / hold here"};
  if (key == "level8_orders_move")
    return Wording{"瞄准地面按 " + useKey(keys, d, Language::Chinese) + "：跟随的队友前往该处",
                   "Aim at the ground and press " + useKey(keys, d, Language::English) +
                       ": followers move there"};
  // Tells the caller to leave the table's entry as it is.
  return std::nullopt;
}

void applyControlTexts(engine::Engine& e, const KeyBindings& keys, Device d) {
  game::LocalizationManager& table = game::LocalizationManager::GetInstance(e);
  // A key that controlText answers must be listed here as well, or this call never writes its
  // wording to the table.
  for (const char* key :
       {"help_line", "hint_controls", "hud_pause", "level8_orders_follow", "level8_orders_move"})
    if (std::optional<Wording> w = controlText(key, keys, d))
      table.SetValue(key, std::move(w->chinese), std::move(w->english));
}

}  // namespace desktop
