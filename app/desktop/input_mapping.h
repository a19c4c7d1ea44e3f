#pragma once
// From the desktop's keyboard, mouse and gamepads to the game. Bound keys press the engine keys
// of their actions (bindings.h), which the player's InputControl reads as in
// docs/character-kit.md; the mouse and the pads look, move, fire and aim through the
// InputControl's flags while a level runs; otherwise the mouse clicks and drags the UI the
// player sees, and the arrow keys or the d-pad move a focus over its buttons. While the options
// screen is up it takes every input instead.
#include <SDL.h>

#include <optional>

#include "control_texts.h"
#include "gamepad.h"
#include "options_model.h"
#include "options_view.h"
#include "platform/engine/engine.h"
#include "settings.h"
#include "ui_focus.h"
#include "ui_layout.h"

namespace desktop {

// When the mouse belongs to the view (hidden, relative motion) rather than to the UI.
struct CaptureState {
  bool focused = true;
  bool inLevel = false;      // an active, enabled InputControl is in the scene
  bool paused = false;       // the time scale is 0: a panel is up
  bool menuOpen = false;     // the in-game menu shows
  bool optionsOpen = false;  // the desktop's options screen shows
};
bool wantsCapture(const CaptureState& s);

// Whether the options button shows: on the main menu and over a paused level.
bool offersOptions(const engine::Engine& e);

// While a rewarded video plays it takes every event. True when `e` ends it without the reward:
// Escape, a pad's back or pause button (B, Start), a click on its close button at `close`. Pads
// plugged in or pulled out meanwhile still reach `pads` (may be null).
bool closesVideo(const SDL_Event& e, const ScreenRect& close, Gamepads* pads);

class InputMapper {
 public:
  // `pads` may be null (no gamepad subsystem). The settings are read every step, so a change
  // made in the options applies at once.
  InputMapper(const DesktopSettings& settings, OptionsModel& options, Gamepads* pads)
      : settings_(settings), options_(options), pads_(pads) {}

  // Feeds one event. Clicks and drags go to `ui` and `optionsFrame`, the frame the player is
  // looking at.
  void handle(const SDL_Event& event, engine::Engine& engine, const UiFrame& ui,
              const OptionsFrame& optionsFrame);
  // After a frame is laid out: where its buttons and the options button are, for the focus.
  void afterLayout(const engine::Engine& engine, const UiFrame& ui);
  // Before each step: writes the player's flags, and captures or frees the mouse.
  void beforeStep(engine::Engine& engine, SDL_Window* window, float dt);

  // The button the renderer lights: under the pointer, or in keyboard or gamepad focus.
  int hoveredButton(const UiFrame& ui) const;
  bool leftHeld() const { return left_; }
  bool captured() const { return captured_; }
  bool entryShown() const { return entry_.has_value(); }
  const std::optional<ScreenRect>& entry() const { return entry_; }
  bool entryLit() const;
  const UiFocus& focus() const { return focus_; }
  // What the player used last: the texts that name controls follow it.
  Device device() const { return device_; }

 private:
  void key(const SDL_KeyboardEvent& k, engine::Engine& engine);
  // A bound key, mouse button or wheel notch going down or up: the actions it is bound to.
  void pressCode(SDL_Scancode code, bool down, engine::Engine& engine);
  void wheel(const SDL_MouseWheelEvent& w, engine::Engine& engine);
  void optionsKey(const SDL_KeyboardEvent& k);
  void padButton(const SDL_ControllerButtonEvent& b, engine::Engine& engine);
  void navigate(Direction d);
  void stepOptions(Direction d);  // the options screen's focus, by arrows or the stick
  void stickNavigation(const PadState& pad);
  void activateFocus();
  void mouseDown(const SDL_MouseButtonEvent& b, const UiFrame& ui, const OptionsFrame& of,
                 engine::Engine& engine);
  void mouseUp(const SDL_MouseButtonEvent& b, const UiFrame& ui, const OptionsFrame& of,
               engine::Engine& engine);
  void mouseMotion(const SDL_MouseMotionEvent& m, const UiFrame& ui, const OptionsFrame& of);
  void releaseEverything(engine::Engine& engine);
  void setCaptured(bool on, SDL_Window* window);
  void pauseForFocusLoss(engine::Engine& engine);
  bool backKey(engine::Engine& engine);
  bool pauseKey(engine::Engine& engine);
  bool closeTopPanel();
  bool openLevelPause(engine::Engine& engine);
  void rumbleOnEvents(engine::Engine& engine);
  void followScene(const engine::Engine& engine, const UiFrame& ui);
  void applyFieldOfView(engine::Engine& engine);

  const DesktopSettings& settings_;
  OptionsModel& options_;
  Gamepads* pads_;
  UiFocus focus_;
  std::optional<ScreenRect> entry_;
  std::string scene_;   // the active scene at the last layout
  int wantedCard_ = 0;  // the level whose card the level select is to focus once laid out

  bool captured_ = false;
  bool running_ = false;  // a level runs: the pads play rather than navigate
  bool focused_ = true;
  bool pausePending_ = false;
  Device device_ = Device::Keyboard;
  // The mouse was freed and put in the middle of the window: it lights and presses nothing
  // until it moves, so whatever lies under the middle of a new panel is safe.
  bool parked_ = false;
  float parkX_ = 0, parkY_ = 0;
  // Seconds left in which a click on the UI is ignored: a panel that just showed is not
  // pressed by a click meant for the game (firing as the player dies).
  float clickGuard_ = 0;
  bool left_ = false;
  float mouseX_ = -1, mouseY_ = -1;
  float lookX_ = 0, lookY_ = 0;  // degrees gathered since the last step
  // Held desktop keys per action, so an action's engine key goes up only when none is held.
  std::array<int, kActionCount> heldKeys_{};
  // Engine keys pressed for a pad's B (the back key) in a menu, let go at the next step.
  bool padBack_ = false;
  std::vector<SDL_Scancode> wheelHeld_;  // notches pressed this step, let go at the next
  bool padStartHeld_ = false, padSelectHeld_ = false;
  bool padDpad_[4] = {};                // up, right, down, left as last seen in a level
  std::optional<Direction> stickHeld_;  // the left stick's push in a menu, one step per push
  LookAcceleration look_;
  // What the rumble watches: the player's hit points and the last shot of the weapon in hand.
  float lastHitPoints_ = -1;
  const void* lastWeapon_ = nullptr;
  float lastShot_ = 0;
  // A left press on the UI: the button it began on, the scroll view under it and whether it
  // has become a drag.
  engine::Ref<engine::Button> pressedButton_;
  engine::Ref<engine::ScrollRect> pressedScroll_;
  bool pressedEntry_ = false;
  float pressX_ = 0, lastDragX_ = 0;
  bool dragging_ = false;
};

}  // namespace desktop
