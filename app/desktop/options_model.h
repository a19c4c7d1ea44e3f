#pragma once
// The options screens as a model: pages of items, the item (and key slot) in focus and the
// values, with the moves a player makes by mouse, keys or gamepad. Drawing is elsewhere
// (options_view.h), so every screen can be driven and checked without a display.
#include <functional>
#include <string>
#include <vector>

#include "settings.h"

namespace desktop {

enum class OptionsPage { Main, Video, Sound, Controls, Gamepad };

enum class ItemKind {
  Link,    // opens a page
  Toggle,  // on or off
  Choice,  // one of a list; left and right step through it
  Slider,  // a number in steps
  Key,     // an action's two key slots
  Command  // does something once (reset, back)
};

struct OptionItem {
  ItemKind kind = ItemKind::Command;
  std::string label;
  std::string value;      // as shown; for Key items the first slot's key
  std::string second;     // Key items: the second slot's key
  bool conflict = false;  // Key items: a key is bound to another action too
};

struct DisplayMode {
  int width = 0, height = 0;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

class OptionsModel {
 public:
  // `modes`: the window sizes and display modes offered, best first; the settings' own size is
  // added when missing.
  OptionsModel(DesktopSettings settings, std::vector<DisplayMode> modes);
  // The items' actions point into the model itself.
  OptionsModel(const OptionsModel&) = delete;
  OptionsModel& operator=(const OptionsModel&) = delete;

  bool isOpen() const { return open_; }
  void open();
  void close();

  OptionsPage page() const { return page_; }
  const std::string& title() const { return title_; }
  const std::vector<OptionItem>& items() const { return items_; }
  int focus() const { return focus_; }
  int slot() const { return slot_; }  // the key slot in focus on a Key item
  // Waiting for the key to bind to the focused slot.
  bool capturing() const { return capturing_; }
  const std::string& hint() const { return hint_; }

  void up();
  void down();
  void left();
  void right();
  void activate();
  void back();
  // The pointer over an item (and slot); a click is hover then activate.
  void hover(int item, int slot = 0);
  void click(int item, int slot = 0);
  // While capturing: the key pressed. Escape cancels, Backspace and Delete empty the slot.
  void keyPressed(SDL_Scancode code);
  void cancelCapture();

  const DesktopSettings& settings() const { return settings_; }
  // Whether the settings changed since the last call.
  bool takeChanged();
  // A change of language from outside (the game's own language button).
  void setLanguage(Language l);

 private:
  struct Entry {
    ItemKind kind;
    const char* chinese;
    const char* english;
    std::function<std::string()> value;
    std::function<void(int)> step;  // Toggle, Choice, Slider: -1 or +1
    std::function<void()> run;      // Link, Command
    int action = -1;                // Key
  };
  void show(OptionsPage page, int focus = 0);
  void build();
  void refresh();
  void changed();
  const char* text(const char* chinese, const char* english) const;
  Entry toggle(const char* zh, const char* en, bool& v);
  Entry slider(const char* zh, const char* en, float& v, float lo, float hi, float step,
               float shownTimes, const char* unit);

  DesktopSettings settings_;
  std::vector<DisplayMode> modes_;
  bool open_ = false;
  bool changed_ = false;
  OptionsPage page_ = OptionsPage::Main;
  std::vector<Entry> entries_;
  std::vector<OptionItem> items_;
  std::string title_;
  std::string hint_;
  int focus_ = 0;
  int slot_ = 0;
  bool capturing_ = false;
};

}  // namespace desktop
