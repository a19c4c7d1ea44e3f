#pragma once
// Keyboard and gamepad focus on the UI the player sees: up and down (arrow keys or d-pad) go
// from row to row of the usable buttons, left and right to the nearest one that way,
// Return or A presses the one in focus. The desktop's options button takes part as one more
// place to go. Only what can be seen and pressed takes focus: a button under a dimmer or another
// panel, or off the window, does not; a card of a scroll view counts while the view itself is
// uncovered, and is scrolled to the middle when it takes the focus. The focus follows the button
// itself, not its place in the list, so it survives panels opening and closing beneath it; when
// its button goes, it moves to the safe choice (`Button::focusFirst`) of what shows now.
#include <optional>

#include "ui_layout.h"

namespace desktop {

enum class Direction { Up, Down, Left, Right };

class UiFocus {
 public:
  // `entry`: where the options button is this frame, if it shows. Returns true when a button
  // took a place it did not have in the last frame (a panel showed).
  bool update(const UiFrame& ui, std::optional<ScreenRect> entry);
  void move(Direction d);
  // Presses the button in focus; returns true when that is the options button (for the caller
  // to open), false otherwise.
  bool activate();
  // The mouse took over: the ring goes until a key or the pad moves it again.
  void hide() {
    visible_ = false;
    pointer_ = true;
    centring_ = 0;
  }
  // A key or a pad button worked the UI: the next panel to show has its safe choice lit, even
  // though the pointer had the UI before (the back key opening the quit question).
  void keyed() { pointer_ = false; }
  // Play took over (the mouse turns the view): no ring, and the next panel shows its safe
  // choice in focus, since the player is not pointing.
  void rest() {
    visible_ = false;
    pointer_ = false;
  }

  // The next safe choice to show is `b` instead, as soon as it can take the focus (the card of
  // the level the player goes on to); null drops a wish not yet met.
  void prefer(engine::Button* b) { preferred_ = b; }

  bool visible() const { return visible_; }
  // The focused button's index in the frame, -1 for the options button or none.
  int button() const;
  bool onEntry() const { return onEntry_; }
  // The way out (`Button::cancel`) of the topmost panel that has one, if it can be pressed.
  engine::Button* cancel() const;
  std::optional<ScreenRect> rect() const;

 private:
  struct Place {
    ScreenRect rect;
    int button = -1;  // -1: the options button
    bool first = false;
    bool cancel = false;
    engine::Ref<engine::ScrollRect> scroll;  // the view it moves with, if any
    ScreenRect view;
  };
  int current() const;  // index into places_, or -1
  int rowStep(int from, bool down) const;
  void bringIntoView(const Place& p) const;
  std::vector<Place> places_;
  std::vector<engine::Ref<engine::Button>> buttons_;  // per place; empty ref for the entry
  std::vector<int> rows_;                             // per place: its row, top to bottom
  std::vector<const engine::Button*> last_;           // the buttons of the last frame's places
  engine::Ref<engine::Button> focused_;
  engine::Ref<engine::Button> preferred_;
  // Frames left in which the preferred card is brought to its view's middle until it is there:
  // a carousel that has just loaded sets its row in place at its start, after the first drag.
  int centring_ = 0;
  float scale_ = 1;
  bool onEntry_ = false;
  bool visible_ = false;
  bool pointer_ = false;  // the mouse was the last to work the UI
};

}  // namespace desktop
