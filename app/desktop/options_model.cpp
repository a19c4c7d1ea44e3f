/*
 * Keeps a private copy of the settings and turns the page in view into two parallel lists. The
 * entries carry the closures that read and change a setting, and the items carry the finished
 * strings the view draws. Moving to a page rebuilds both lists; changing a value rebuilds just the
 * items and raises a flag that the owner collects with takeChanged. Player moves act on the entry
 * in focus, and a Key entry first goes into a capturing state in which the next key pressed
 * becomes the binding. The closures hold references into the settings inside the model, so they
 * work for as long as the model stays where it is.
 */
#include "options_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "control_texts.h"

namespace desktop {
namespace {

// 0 stands for the automatic scale and is shown as that word, not as 0%. The other values are
// matched by exact equality, which works because stepping copies them out of this table.
constexpr float kRenderScales[] = {0, 0.5f, 0.75f, 1, 1.25f, 1.5f, 2};

// Rounded rather than cut, so a float a hair under 0.35 still reads 35%.
std::string percent(float v) {
  return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

// A value that is not in the list counts as the first one, so callers can step from the result
// without a separate case for "not found".
template <class T>
int indexOf(const std::vector<T>& list, const T& v) {
  auto it = std::find(list.begin(), list.end(), v);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

}  // namespace

// Adding the settings' own size also means modes_ is never empty, which the resolution item needs
// for its remainder by the list's length. The main page is built here already, so there is an
// entry in focus even before open().
OptionsModel::OptionsModel(DesktopSettings settings, std::vector<DisplayMode> modes)
    : settings_(std::move(settings)), modes_(std::move(modes)) {
  const DisplayMode own{settings_.video.width, settings_.video.height};
  if (std::find(modes_.begin(), modes_.end(), own) == modes_.end()) modes_.push_back(own);
  show(OptionsPage::Main);
}

// Starts on the main page with its first item in focus, whatever page was in view at the last
// close.
void OptionsModel::open() {
  open_ = true;
  show(OptionsPage::Main);
}

// The page and its entries stay as they are; open() replaces them. Capturing has to end here, or a
// key pressed after closing would still be bound.
void OptionsModel::close() {
  open_ = false;
  capturing_ = false;
}

// Hands back one of its two arguments, so the result lives as long as they do. Chinese is the
// answer for a language other than English.
const char* OptionsModel::text(const char* chinese, const char* english) const {
  return settings_.language == Language::English ? english : chinese;
}

// Calls refresh() and not build(): this runs from inside an entry's step closure, and build()
// would destroy that closure while it is still running.
void OptionsModel::changed() {
  changed_ = true;
  refresh();
}

// Reading clears the flag, so several changes between two calls are reported once.
bool OptionsModel::takeChanged() {
  const bool c = changed_;
  changed_ = false;
  return c;
}

// Picking the language already in use still counts as a change the first time, because
// languageChosen turns true and has to be reported.
void OptionsModel::setLanguage(Language l) {
  if (settings_.language == l && settings_.languageChosen) return;
  settings_.language = l;
  settings_.languageChosen = true;
  changed();
}

// `v` is held by reference and must outlive the entry, so pass a field of settings_. The direction
// is ignored: left and right both flip it.
OptionsModel::Entry OptionsModel::toggle(const char* zh, const char* en, bool& v) {
  return {ItemKind::Toggle,
          zh,
          en,
          [this, &v] { return std::string(v ? text("开", "On") : text("关", "Off")); },
          [this, &v](int) {
            v = !v;
            changed();
          },
          nullptr};
}

// `v` is held by reference, and `unit` as a bare pointer, so pass a field of settings_ and a
// string literal. `shownTimes` scales the number shown, not the one stored, and has no effect with
// the unit "%".
OptionsModel::Entry OptionsModel::slider(const char* zh, const char* en, float& v, float lo,
                                         float hi, float step, float shownTimes, const char* unit) {
  return {ItemKind::Slider,
          zh,
          en,
          [&v, shownTimes, unit] {
            if (unit[0] == '%') return percent(v);
            char buf[32];
            // Two decimals at most, and %g drops trailing zeros: a field of view of 90 reads 90°
            // and a sensitivity of 0.3 reads 0.3×.
            std::snprintf(buf, sizeof buf, "%g%s", std::round(v * shownTimes * 100) / 100, unit);
            return std::string(buf);
          },
          [this, &v, lo, hi, step](int dir) {
            // Steps land on the grid, so a hand-edited 0.33 goes to 0.3 or 0.4, not 0.43.
            const float next = std::round(v / step + static_cast<float>(dir)) * step;
            const float clamped = std::clamp(next, lo, hi);
            // At the end of the range nothing is reported as changed: from 110 with a step of 5,
            // right gives 115, which is clamped back to 110.
            if (clamped == v) return;
            v = clamped;
            changed();
          },
          nullptr};
}

// The order matters: build() reads page_, and the focus can be clamped only once the new entries
// exist. Each page ends with a back item, so the upper bound is never below 0.
void OptionsModel::show(OptionsPage page, int focus) {
  page_ = page;
  capturing_ = false;
  build();
  focus_ = std::clamp(focus, 0, static_cast<int>(entries_.size()) - 1);
  slot_ = 0;
  refresh();
}

// Fills entries_ for page_ alone; the labels and values the player sees are made afterwards by
// refresh(). Whoever calls this destroys the closures of the page before.
void OptionsModel::build() {
  entries_.clear();
  auto link = [this](const char* zh, const char* en, OptionsPage p) {
    entries_.push_back({ItemKind::Link, zh, en, nullptr, nullptr, [this, p] { show(p); }});
  };
  auto backItem = [this] {
    entries_.push_back({ItemKind::Command, "返回", "Back", nullptr, nullptr, [this] { back(); }});
  };
  // The closures below outlive these three names, but what they capture by reference is the part
  // of settings_ that the name refers to, and that lives as long as the model.
  VideoSettings& v = settings_.video;
  ControlSettings& c = settings_.controls;
  GamepadSettings& g = settings_.gamepad;
  switch (page_) {
    // Keep the links in the order of OptionsPage: back() works out from the page's number which
    // link to put in focus.
    case OptionsPage::Main:
      link("画面", "Video", OptionsPage::Video);
      link("声音", "Sound", OptionsPage::Sound);
      link("键鼠操作", "Controls", OptionsPage::Controls);
      link("手柄", "Gamepad", OptionsPage::Gamepad);
      // With two languages a step either way is the same switch, so the direction is ignored. The
      // value names the current language in that language.
      entries_.push_back({ItemKind::Choice, "语言", "Language",
                          [this] { return std::string(text("中文", "English")); },
                          [this](int) {
                            setLanguage(settings_.language == Language::Chinese
                                            ? Language::English
                                            : Language::Chinese);
                          },
                          nullptr});
      backItem();
      break;
    case OptionsPage::Video:
      entries_.push_back({ItemKind::Choice, "显示模式", "Display",
                          [this, &v] {
                            if (!v.fullscreen) return std::string(text("窗口", "Window"));
                            return std::string(v.borderless
                                                   ? text("无边框全屏", "Borderless full screen")
                                                   : text("全屏", "Full screen"));
                          },
                          [this, &v](int dir) {
                            // Window, full screen, borderless full screen, round.
                            const int now = !v.fullscreen ? 0 : v.borderless ? 2 : 1;
                            // The added 3 keeps the sum from going negative: left from a window is
                            // (0 - 1 + 3) % 3 = 2, borderless full screen.
                            const int next = (now + dir + 3) % 3;
                            v.fullscreen = next > 0;
                            v.borderless = next == 2;
                            changed();
                          },
                          nullptr});
      entries_.push_back(
          {ItemKind::Choice, "分辨率", "Resolution",
           [&v] { return std::to_string(v.width) + " × " + std::to_string(v.height); },
           [this, &v](int dir) {
             // Wraps at both ends. With two modes and the smaller one in use, i is 1 and right
             // gives (1 - 1 + 2) % 2 = 0, the larger; right again comes round to the smaller.
             const int n = static_cast<int>(modes_.size());
             const int i = indexOf(modes_, DisplayMode{v.width, v.height});
             // The modes run largest first: right steps up to a larger one.
             const DisplayMode& m = modes_[static_cast<std::size_t>((i - dir + n) % n)];
             v.width = m.width;
             v.height = m.height;
             changed();
           },
           nullptr});
      entries_.push_back(toggle("垂直同步", "VSync", v.vsync));
      entries_.push_back({ItemKind::Choice, "渲染比例", "Render scale",
                          [this, &v] {
                            return v.renderScale == 0 ? std::string(text("自动", "Automatic"))
                                                      : percent(v.renderScale);
                          },
                          [this, &v](int dir) {
                            const std::vector<float> list(std::begin(kRenderScales),
                                                          std::end(kRenderScales));
                            const int n = static_cast<int>(list.size());
                            // A scale that is not in the table, say 0.6 from an edited file, is
                            // taken as index 0: right then gives 0.5 and left gives 2.
                            const int i = indexOf(list, v.renderScale);
                            v.renderScale = list[static_cast<std::size_t>((i + dir + n) % n)];
                            changed();
                          },
                          nullptr});
      entries_.push_back(slider("视野", "Field of view", v.fieldOfView, 40, 110, 5, 1, "°"));
      entries_.push_back(slider("亮度", "Brightness", v.brightness, 0.5f, 1.5f, 0.05f, 1, "%"));
      entries_.push_back(toggle("帧率显示", "FPS counter", v.showFps));
      backItem();
      break;
    case OptionsPage::Sound:
      entries_.push_back(
          slider("主音量", "Master volume", settings_.sound.master, 0, 1, 0.05f, 1, "%"));
      entries_.push_back(slider("音效", "Effects", settings_.sound.effects, 0, 1, 0.05f, 1, "%"));
      entries_.push_back(slider("音乐", "Music", settings_.sound.music, 0, 1, 0.05f, 1, "%"));
      entries_.push_back({ItemKind::Choice, "耳机环绕声 (HRTF)", "Headphones (HRTF)",
                          [this] {
                            return std::string(settings_.hrtf == HrtfMode::On ? text("开", "On")
                                               : settings_.hrtf == HrtfMode::Off
                                                   ? text("关", "Off")
                                                   : text("自动", "Automatic"));
                          },
                          [this](int dir) {
                            // Steps through the enum's numeric values, so kHrtfModes must have one
                            // entry per mode and the modes must be numbered from 0 without gaps.
                            const int n = static_cast<int>(std::size(kHrtfModes));
                            const int i = static_cast<int>(settings_.hrtf);
                            settings_.hrtf = static_cast<HrtfMode>((i + dir + n) % n);
                            changed();
                          },
                          nullptr});
      backItem();
      break;
    case OptionsPage::Controls:
      entries_.push_back(
          slider("鼠标灵敏度", "Mouse sensitivity", c.mouseSensitivity, 0.1f, 5, 0.1f, 1, "×"));
      entries_.push_back(toggle("鼠标反转", "Invert mouse", c.invertMouse));
      entries_.push_back(
          slider("瞄准灵敏度", "Aim sensitivity", c.aimSensitivity, 0.1f, 2, 0.1f, 1, "×"));
      // Key entries have no closures. The action's number is what refresh() uses to find the
      // labels and keyPressed() to find the binding.
      for (int a = 0; a < kActionCount; ++a) {
        const ActionInfo& info = actionInfo(static_cast<Action>(a));
        entries_.push_back(
            {ItemKind::Key, info.chinese, info.english, nullptr, nullptr, nullptr, a});
      }
      // Puts back the key bindings alone; the sensitivities and the inversion above keep their
      // values.
      entries_.push_back({ItemKind::Command, "恢复默认按键", "Reset keys to defaults", nullptr,
                          nullptr, [this, &c] {
                            c.keys = defaultKeyBindings();
                            changed();
                          }});
      backItem();
      break;
    case OptionsPage::Gamepad:
      entries_.push_back(slider("灵敏度", "Sensitivity", g.sensitivity, 0.1f, 5, 0.1f, 1, "×"));
      entries_.push_back(toggle("视角反转", "Invert look", g.invert));
      entries_.push_back(slider("摇杆死区", "Dead zone", g.deadZone, 0, 0.9f, 0.05f, 1, "%"));
      entries_.push_back(toggle("震动", "Vibration", g.vibration));
      backItem();
      break;
  }
}

// Remakes the title, the items and the hint from the entries and the settings. It must run after a
// change of page, value, language or capturing state, since the view reads these strings as they
// are. Focus and slot are not part of them, so moving the focus needs no refresh.
void OptionsModel::refresh() {
  static const char* const kTitles[][2] = {{"选项", "Options"},
                                           {"画面", "Video"},
                                           {"声音", "Sound"},
                                           {"键鼠操作", "Controls"},
                                           {"手柄", "Gamepad"}};
  // The titles are indexed by the page's number, so their order has to follow OptionsPage.
  const auto& t = kTitles[static_cast<int>(page_)];
  title_ = text(t[0], t[1]);
  items_.clear();
  for (const Entry& e : entries_) {
    OptionItem item;
    item.kind = e.kind;
    item.label = text(e.chinese, e.english);
    // Links, commands and keys have no value closure, and calling an empty std::function throws.
    if (e.value) item.value = e.value();
    if (e.kind == ItemKind::Key) {
      const auto& keys = settings_.controls.keys[static_cast<std::size_t>(e.action)];
      item.value = keyLabel(keys[0], settings_.language);
      item.second = keyLabel(keys[1], settings_.language);
      item.conflict = inConflict(settings_.controls.keys, static_cast<Action>(e.action));
    }
    items_.push_back(std::move(item));
  }
  if (capturing_)
    hint_ = text("按下新按键 (Esc 取消, Backspace 清除)",
                 "Press a key (Esc cancels, Backspace clears)");
  else if (page_ == OptionsPage::Controls)
    hint_ = text("红色: 按键冲突", "Red: the key does two things");
  else
    hint_.clear();
}

// Wraps from the first item to the last. The slot is kept when moving from one Key item to
// another, so a player can go down the second column, and falls back to 0 on other kinds.
void OptionsModel::up() {
  if (capturing_ || entries_.empty()) return;
  const int n = static_cast<int>(entries_.size());
  focus_ = (focus_ + n - 1) % n;
  slot_ = std::min(slot_, entries_[static_cast<std::size_t>(focus_)].kind == ItemKind::Key ? 1 : 0);
}

void OptionsModel::down() {
  if (capturing_ || entries_.empty()) return;
  focus_ = (focus_ + 1) % static_cast<int>(entries_.size());
  slot_ = std::min(slot_, entries_[static_cast<std::size_t>(focus_)].kind == ItemKind::Key ? 1 : 0);
}

// On a Key item this picks the first slot rather than changing a value. Links and commands have no
// step and ignore it.
void OptionsModel::left() {
  if (capturing_) return;
  Entry& e = entries_[static_cast<std::size_t>(focus_)];
  if (e.kind == ItemKind::Key)
    slot_ = 0;
  else if (e.step)
    e.step(-1);
}

void OptionsModel::right() {
  if (capturing_) return;
  Entry& e = entries_[static_cast<std::size_t>(focus_)];
  if (e.kind == ItemKind::Key)
    slot_ = kSlots - 1;
  else if (e.step)
    e.step(+1);
}

// Sliders go up one step and stop at their top, while choices go round, so repeated activation
// reaches every choice but not every slider value.
void OptionsModel::activate() {
  if (capturing_) return;
  // Copied: a link or back rebuilds the entries under it.
  const Entry e = entries_[static_cast<std::size_t>(focus_)];
  switch (e.kind) {
    case ItemKind::Key:
      // Nothing is bound yet: focus_ and slot_ now name the target, and keyPressed() finishes the
      // job. The refresh puts up the prompt.
      capturing_ = true;
      refresh();
      break;
    case ItemKind::Toggle:
    case ItemKind::Choice:
    case ItemKind::Slider:
      if (e.step) e.step(+1);
      break;
    case ItemKind::Link:
    case ItemKind::Command:
      if (e.run) e.run();
      break;
  }
}

// Undoes one level at a time: a capture first, then the page, then the whole screen.
void OptionsModel::back() {
  if (capturing_) return cancelCapture();
  if (page_ == OptionsPage::Main) return close();
  // Gamepad is number 4, so focus returns to index 3, its own link.
  const int from = static_cast<int>(page_) - 1;  // main lists the pages in this order
  show(OptionsPage::Main, from);
}

// Ignored while capturing, because moving the focus then would send the next key to a different
// binding.
void OptionsModel::hover(int item, int slot) {
  if (capturing_ || item < 0 || item >= static_cast<int>(entries_.size())) return;
  focus_ = item;
  slot_ =
      entries_[static_cast<std::size_t>(item)].kind == ItemKind::Key ? std::clamp(slot, 0, 1) : 0;
}

void OptionsModel::click(int item, int slot) {
  // A click while waiting for a key binds the button clicked: a player with only a mouse
  // is never left waiting on this screen.
  if (capturing_) return keyPressed(mouseButtonCode(SDL_BUTTON_LEFT));
  hover(item, slot);
  // hover() leaves the focus alone for an index out of range, so without this check a click beside
  // the items would activate the one in focus.
  if (item >= 0 && item < static_cast<int>(entries_.size())) activate();
}

// Escape, Backspace and Delete are taken as commands here, so these three cannot be bound from
// this screen.
void OptionsModel::keyPressed(SDL_Scancode code) {
  if (!capturing_) return;
  if (code == SDL_SCANCODE_ESCAPE) return cancelCapture();
  const Entry& e = entries_[static_cast<std::size_t>(focus_)];
  // SDL_SCANCODE_UNKNOWN is what marks a slot as empty.
  if (code == SDL_SCANCODE_BACKSPACE || code == SDL_SCANCODE_DELETE) code = SDL_SCANCODE_UNKNOWN;
  bind(settings_.controls.keys, static_cast<Action>(e.action), slot_, code);
  // Cleared before changed(), whose refresh would otherwise leave the capture prompt on screen.
  capturing_ = false;
  changed();
}

// The binding stays as it was and no change is reported; the refresh takes the prompt away.
void OptionsModel::cancelCapture() {
  capturing_ = false;
  refresh();
}

}  // namespace desktop
