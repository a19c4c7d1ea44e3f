#pragma once
// Keyboard and gamepad focus on the UI the player sees: up and down (arrow keys or d-pad) step
// through the usable buttons in reading order, left and right go to the nearest one that way,
// Return or A presses the one in focus. The desktop's options
// button takes part as one more place to go. The focus follows the button itself, not its place
// in the list, so it survives panels opening and closing beneath it.
#include <optional>

#include "ui_layout.h"

namespace desktop {

enum class Direction { Up, Down, Left, Right };

class UiFocus {
 public:
  // `entry`: where the options button is this frame, if it shows.
  void update(const UiFrame& ui, std::optional<ScreenRect> entry);
  void move(Direction d);
  // Presses the button in focus; returns true when that is the options button (for the caller
  // to open), false otherwise.
  bool activate();
  // The mouse took over: the ring goes until a key or the pad moves it again.
  void hide() { visible_ = false; }

  bool visible() const { return visible_; }
  // The focused button's index in the frame, -1 for the options button or none.
  int button() const;
  bool onEntry() const { return onEntry_; }
  std::optional<ScreenRect> rect() const;

 private:
  struct Place {
    ScreenRect rect;
    int button = -1;  // -1: the options button
  };
  int current() const;  // index into places_, or -1
  std::vector<Place> places_;
  std::vector<engine::Ref<engine::Button>> buttons_;  // per place; empty ref for the entry
  engine::Ref<engine::Button> focused_;
  bool onEntry_ = false;
  bool visible_ = false;
};

}  // namespace desktop
