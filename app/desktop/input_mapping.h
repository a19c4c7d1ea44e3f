#pragma once
// From the desktop's keyboard and mouse to the game: keys press and release the engine's keys
// (which the player's InputControl reads as in docs/character-kit.md), the mouse looks, fires
// and aims through the InputControl's flags while it is captured in a level, and otherwise
// clicks buttons and drags scroll views of the UI the player sees.
#include <SDL.h>

#include <optional>

#include "platform/engine/engine.h"
#include "ui_layout.h"

namespace desktop {

std::optional<engine::Key> engineKeyFor(SDL_Scancode code);

// When the mouse belongs to the view (hidden, relative motion) rather than to the UI.
struct CaptureState {
  bool focused = true;
  bool inLevel = false;   // an active, enabled InputControl is in the scene
  bool paused = false;    // the time scale is 0: a panel is up
  bool menuOpen = false;  // the in-game menu shows
};
bool wantsCapture(const CaptureState& s);

class InputMapper {
 public:
  // Feeds one event. Clicks and drags go to `ui`, the frame the player is looking at.
  void handle(const SDL_Event& event, engine::Engine& engine, const UiFrame& ui);
  // Before each step: writes the player's flags, and captures or frees the mouse.
  void beforeStep(engine::Engine& engine, SDL_Window* window);
  // The pointer as the renderer shows it.
  int hoveredButton(const UiFrame& ui) const;
  bool leftHeld() const { return left_; }
  bool captured() const { return captured_; }

 private:
  void key(const SDL_KeyboardEvent& k, engine::Engine& engine);
  void mouseDown(const SDL_MouseButtonEvent& b, const UiFrame& ui);
  void mouseUp(const SDL_MouseButtonEvent& b, const UiFrame& ui);
  void mouseMotion(const SDL_MouseMotionEvent& m, const UiFrame& ui);
  void releaseEverything(engine::Engine& engine);
  void setCaptured(bool on, SDL_Window* window);

  bool captured_ = false;
  bool focused_ = true;
  bool left_ = false, right_ = false;
  float mouseX_ = -1, mouseY_ = -1;
  float lookX_ = 0, lookY_ = 0;  // degrees gathered since the last step
  // A left press on the UI: the button it began on, the scroll view under it and whether it
  // has become a drag.
  engine::Ref<engine::Button> pressedButton_;
  engine::Ref<engine::ScrollRect> pressedScroll_;
  float pressX_ = 0, lastDragX_ = 0;
  bool dragging_ = false;
};

}  // namespace desktop
