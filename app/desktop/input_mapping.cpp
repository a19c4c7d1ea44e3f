#include "input_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/controller.h"
#include "flow/game_start.h"
#include "platform/character_kit/in_game_menu.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/iron_sights.h"
#include "platform/character_kit/player_link.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/widgets/camera.h"

namespace desktop {
namespace {

using engine::Key;

constexpr float kLookDegreesPerPixel = 0.15f;
constexpr float kDragThreshold = 6;  // window pixels before a press on a scroll view drags it
constexpr float kTriggerPressed = 0.5f;
constexpr float kKeyTurnSpeed = 120;  // degrees per second for the look keys
constexpr float kClickGuard = 0.5f;   // seconds a panel that just showed ignores clicks

// The pause panel of a level (a scene with a player), where it has one.
engine::Object* levelPausePanel(const engine::Engine& e) {
  game::controller* c = e.findComponent<game::controller>();
  if (!c || !e.findComponent<kit::InputControl>()) return nullptr;
  return c->pausedpanal.get();
}

// The in-game menu does not open over the pause panel: the two would lie on each other.
bool pausePanelShowing(const engine::Engine& e) {
  const engine::Object* panel = levelPausePanel(e);
  return panel && panel->activeInHierarchy();
}

bool menuShowing(const engine::Engine& e) {
  const kit::InGameMenu* menu = e.findComponent<kit::InGameMenu>();
  return menu && menu->enabled();
}

// The one test here for being in a level: null if the control is missing or switched off.
kit::InputControl* activeControl(const engine::Engine& e) {
  kit::InputControl* c = e.findComponent<kit::InputControl>();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

std::optional<Direction> arrow(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP:
      return Direction::Up;
    case SDL_SCANCODE_DOWN:
      return Direction::Down;
    case SDL_SCANCODE_LEFT:
      return Direction::Left;
    case SDL_SCANCODE_RIGHT:
      return Direction::Right;
    default:
      return std::nullopt;
  }
}

bool isConfirm(SDL_Scancode code) {
  return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
}

// The level number of a level scene ("level3": 3), or 0.
int levelOf(std::string_view scene) {
  constexpr std::string_view kPrefix = "level";
  if (!scene.starts_with(kPrefix) || scene.size() == kPrefix.size()) return 0;
  int n = 0;
  for (char c : scene.substr(kPrefix.size())) {
    if (c < '0' || c > '9' || n > 1000) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

bool closesVideo(const SDL_Event& e, const ScreenRect& close, Gamepads* pads) {
  if (pads && pads->handle(e)) return false;
  switch (e.type) {
    case SDL_KEYDOWN:
      return e.key.keysym.sym == SDLK_ESCAPE;
    case SDL_CONTROLLERBUTTONDOWN:
      return e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
             e.cbutton.button == SDL_CONTROLLER_BUTTON_START;
    case SDL_MOUSEBUTTONDOWN:
      return e.button.button == SDL_BUTTON_LEFT &&
             close.contains(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    default:
      return false;
  }
}

// The mouse is captured only when the conditions hold together, so opening a menu or losing focus
// is enough to free it.
bool wantsCapture(const CaptureState& s) {
  return s.focused && s.inLevel && !s.paused && !s.menuOpen && !s.optionsOpen;
}

namespace {

// The start scene's splash covers the menu until its bar is full: the options are part of the
// menu, so they show (and take the focus) only once it is gone.
bool splashShowing(const engine::Engine& e) {
  const game::gamestart* splash = e.findComponent<game::gamestart>();
  const engine::Object* screen = splash ? splash->loading.get() : nullptr;
  return screen && screen->activeInHierarchy();
}

}  // namespace

bool offersOptions(const engine::Engine& e) {
  if (e.activeSceneName() == "start") return !splashShowing(e);
  if (const game::controller* c = e.findComponent<game::controller>())
    if (const engine::Object* panel = c->pausedpanal.get(); panel && panel->activeInHierarchy())
      return true;
  return activeControl(e) && e.timeScale() == 0 && !menuShowing(e);
}

void InputMapper::handle(const SDL_Event& event, engine::Engine& engine, const UiFrame& ui,
                         const OptionsFrame& optionsFrame) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) device_ = Device::Keyboard;
  if (event.type == SDL_CONTROLLERBUTTONDOWN) device_ = Device::Pad;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (options_.isOpen())
        optionsKey(event.key);
      else
        key(event.key, engine);
      break;
    case SDL_MOUSEBUTTONDOWN:
      mouseDown(event.button, ui, optionsFrame, engine);
      break;
    case SDL_MOUSEBUTTONUP:
      mouseUp(event.button, ui, optionsFrame, engine);
      break;
    case SDL_MOUSEWHEEL:
      wheel(event.wheel, engine);
      break;
    case SDL_MOUSEMOTION:
      mouseMotion(event.motion, ui, optionsFrame);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      padButton(event.cbutton, engine);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // A level left running behind another window would go on without the player.
        pausePending_ = true;
        focused_ = false;
        releaseEverything(engine);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused_ = true;
      }
      break;
    default:
      break;
  }
}

void InputMapper::key(const SDL_KeyboardEvent& k, engine::Engine& engine) {
  const SDL_Scancode code = k.keysym.scancode;
  const bool down = k.type == SDL_KEYDOWN;
  if (!captured_ && down) {
    if (!k.repeat) focus_.keyed();
    // With the mouse free the arrows and Return work the menus, so no mouse is needed.
    if (std::optional<Direction> d = arrow(code)) return navigate(*d);
    if (isConfirm(code) && focus_.visible()) return activateFocus();
  }
  if (k.repeat) return;
  pressCode(code, down, engine);
}

void InputMapper::pressCode(SDL_Scancode code, bool down, engine::Engine& engine) {
  std::vector<Action> actions = actionsOn(settings_.controls.keys, code);
  const auto has = [&actions](Action a) { return std::ranges::find(actions, a) != actions.end(); };
  // The back and pause keys work the panels themselves where they can; what they handle the
  // game does not see as well.
  if (down && ((has(Action::Back) && backKey(engine)) || (has(Action::Pause) && pauseKey(engine))))
    return;
  if (actions.empty()) {
    // Keys no action uses keep their own engine key (Return, and Delete for the developer
    // reset), unless the player bound them to something.
    if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_DELETE) {
      const Key key = code == SDL_SCANCODE_RETURN ? Key::Return : Key::Delete;
      down ? engine.input().press(key) : engine.input().release(key);
    }
    return;
  }
  if (down && pausePanelShowing(engine)) std::erase(actions, Action::Menu);
  for (Action a : actions) {
    int& held = heldKeys_[static_cast<std::size_t>(a)];
    const Key key = actionInfo(a).key;
    const bool engineKey = key != Key::Count;
    if (down) {
      if (held++ == 0 && engineKey) engine.input().press(key);
    } else if (held > 0 && --held == 0 && engineKey) {
      engine.input().release(key);
    }
  }
}

void InputMapper::wheel(const SDL_MouseWheelEvent& w, engine::Engine& engine) {
  if (w.y == 0) return;
  const SDL_Scancode code = wheelCode(w.y > 0);
  if (options_.isOpen()) {
    if (options_.capturing()) options_.keyPressed(code);
    return;
  }
  if (!captured_ || std::ranges::find(wheelHeld_, code) != wheelHeld_.end()) return;
  pressCode(code, true, engine);
  wheelHeld_.push_back(code);
}

void InputMapper::optionsKey(const SDL_KeyboardEvent& k) {
  if (k.type != SDL_KEYDOWN) return;
  const SDL_Scancode code = k.keysym.scancode;
  if (options_.capturing()) {
    // While a binding is being set, the key goes to the options screen, Escape included. Repeats
    // are ignored, so the Return still held from starting the capture does not bind itself.
    if (!k.repeat) options_.keyPressed(code);
    return;
  }
  // Placed before the repeat test so that a held arrow keeps stepping.
  if (std::optional<Direction> d = arrow(code)) return stepOptions(*d);
  if (k.repeat) return;
  if (isConfirm(code) || code == SDL_SCANCODE_SPACE) return options_.activate();
  // Escape always leaves, whatever the back action is bound to: the screen must stay
  // escapable after any rebinding.
  if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_BACKSPACE) return options_.back();
  for (Action a : actionsOn(settings_.controls.keys, code))
    if (a == Action::Back) return options_.back();
}

void InputMapper::padButton(const SDL_ControllerButtonEvent& b, engine::Engine& engine) {
  const auto button = static_cast<SDL_GameControllerButton>(b.button);
  if (options_.isOpen()) {
    switch (button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return options_.up();
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return options_.down();
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return options_.left();
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return options_.right();
      case SDL_CONTROLLER_BUTTON_A:
        return options_.activate();
      case SDL_CONTROLLER_BUTTON_B:
      case SDL_CONTROLLER_BUTTON_START:
        return options_.back();
      default:
        return;
    }
  }
  if (!running_) focus_.keyed();
  if (button == SDL_CONTROLLER_BUTTON_START) {
    pauseKey(engine);
    return;
  }
  if (running_) return;  // in play the pad is read each step
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return navigate(Direction::Up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return navigate(Direction::Down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return navigate(Direction::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return navigate(Direction::Right);
    case SDL_CONTROLLER_BUTTON_A:
      return activateFocus();
    case SDL_CONTROLLER_BUTTON_B:
      // The back key: what the desktop does not handle, the game's own exit dialog answers.
      if (backKey(engine)) return;
      engine.input().press(Key::Escape);
      padBack_ = true;
      return;
    default:
      return;
  }
}

// The left stick works the menus as the d-pad does: a push past half its travel is one step.
void InputMapper::stickNavigation(const PadState& pad) {
  std::optional<Direction> d;
  // The stronger axis decides, and a tie goes to the vertical: (0.6, 0.7) is Up, (0.7, 0.6) is
  // Right.
  if (std::fabs(pad.moveY) > 0.5f && std::fabs(pad.moveY) >= std::fabs(pad.moveX))
    d = pad.moveY > 0 ? Direction::Up : Direction::Down;
  else if (std::fabs(pad.moveX) > 0.5f)
    d = pad.moveX > 0 ? Direction::Right : Direction::Left;
  // A held direction acts once. The stick must go back toward the centre, or to another direction,
  // before it steps again.
  if (d == stickHeld_) return;
  stickHeld_ = d;
  if (!d) return;
  if (!options_.isOpen()) return navigate(*d);
  stepOptions(*d);
}

void InputMapper::stepOptions(Direction d) {
  switch (d) {
    case Direction::Up:
      return options_.up();
    case Direction::Down:
      return options_.down();
    case Direction::Left:
      return options_.left();
    case Direction::Right:
      return options_.right();
  }
}

void InputMapper::navigate(Direction d) {
  focus_.move(d);
}

void InputMapper::activateFocus() {
  if (focus_.activate()) options_.open();
}

// Left for the level select from a level (Next on its won panel, or a video's skip), the player
// goes on to the level after it: its card takes the focus rather than the screen's safe choice,
// level 1. A card is the button that runs the controller's operation of the level's name.
void InputMapper::followScene(const engine::Engine& engine, const UiFrame& ui) {
  const std::string& scene = engine.activeSceneName();
  if (scene != scene_) {
    const int next = levelOf(scene_) + 1;
    const bool goesOn = scene == "levelselect" && next > 1 &&
                        engine.sceneIndex("level" + std::to_string(next)) >= 0;
    wantedCard_ = goesOn ? next : 0;
    focus_.prefer(nullptr);
    scene_ = scene;
  }
  if (wantedCard_ <= 0) return;
  char operation[16];
  std::snprintf(operation, sizeof operation, "level%d", wantedCard_);
  for (const ButtonHit& hit : ui.buttons) {
    engine::Button* b = hit.button.get();
    if (!b) continue;
    for (const engine::ClickBinding& binding : b->bindings)
      if (binding.operation == operation) {
        focus_.prefer(b);
        wantedCard_ = 0;
        return;
      }
  }
}

void InputMapper::afterLayout(const engine::Engine& engine, const UiFrame& ui) {
  followScene(engine, ui);
  entry_.reset();
  if (!options_.isOpen() && offersOptions(engine))
    entry_ = optionsEntryRect(ui.mapping, activeControl(engine) != nullptr);
  if (focus_.update(ui, entry_)) clickGuard_ = kClickGuard;
}

bool InputMapper::entryLit() const {
  if (!entry_) return false;
  return focus_.onEntry() && focus_.visible()
             ? true
             : (!captured_ && !parked_ && entry_->contains(mouseX_, mouseY_));
}

void InputMapper::mouseDown(const SDL_MouseButtonEvent& b, const UiFrame& ui,
                            const OptionsFrame& of, engine::Engine& engine) {
  mouseX_ = static_cast<float>(b.x);
  mouseY_ = static_cast<float>(b.y);
  if (options_.isOpen()) {
    // Waiting for a key, a mouse button is the key: any of them can be bound.
    if (options_.capturing()) return options_.keyPressed(mouseButtonCode(b.button));
    if (b.button == SDL_BUTTON_RIGHT) options_.back();
    if (b.button == SDL_BUTTON_LEFT) {
      const OptionsHit* hit = of.hitAt(mouseX_, mouseY_);
      options_.click(hit ? hit->item : -1, hit ? hit->slot : 0);
    }
    return;
  }
  // In play the buttons are bound keys (fire and aim by default).
  if (captured_) pressCode(mouseButtonCode(b.button), true, engine);
  if (b.button != SDL_BUTTON_LEFT) return;
  left_ = true;
  if (captured_ || parked_ || clickGuard_ > 0) return;
  focus_.hide();
  pressedEntry_ = entry_ && entry_->contains(mouseX_, mouseY_);
  if (pressedEntry_) return;
  const int button = ui.buttonAt(mouseX_, mouseY_);
  const int scroll = ui.scrollAt(mouseX_, mouseY_);
  pressedButton_ =
      button >= 0 ? ui.buttons[static_cast<std::size_t>(button)].button.get() : nullptr;
  pressedScroll_ =
      scroll >= 0 ? ui.scrolls[static_cast<std::size_t>(scroll)].scroll.get() : nullptr;
  pressX_ = lastDragX_ = mouseX_;
  dragging_ = false;
}

void InputMapper::mouseUp(const SDL_MouseButtonEvent& b, const UiFrame& ui, const OptionsFrame&,
                          engine::Engine& engine) {
  mouseX_ = static_cast<float>(b.x);
  mouseY_ = static_cast<float>(b.y);
  pressCode(mouseButtonCode(b.button), false, engine);  // a button held into a panel goes up
  if (b.button != SDL_BUTTON_LEFT) return;
  left_ = false;
  if (pressedEntry_) {
    pressedEntry_ = false;
    if (entry_ && entry_->contains(mouseX_, mouseY_)) options_.open();
    return;
  }
  if (dragging_) {
    if (engine::ScrollRect* s = pressedScroll_.get()) s->endDrag();
  } else if (engine::Button* pressed = pressedButton_.get()) {
    // A click is a press and a release on the same button.
    const int under = ui.buttonAt(mouseX_, mouseY_);
    if (under >= 0 && ui.buttons[static_cast<std::size_t>(under)].button.get() == pressed)
      pressed->click();
  }
  dragging_ = false;
  pressedButton_ = nullptr;
  pressedScroll_ = nullptr;
}

void InputMapper::mouseMotion(const SDL_MouseMotionEvent& m, const UiFrame& ui,
                              const OptionsFrame& of) {
  if (captured_) {
    const float turn = kLookDegreesPerPixel * settings_.controls.mouseSensitivity;
    lookX_ += static_cast<float>(m.xrel) * turn;
    lookY_ -= static_cast<float>(m.yrel) * turn * (settings_.controls.invertMouse ? -1.0f : 1.0f);
    return;
  }
  // The move the warp itself reports is not the player's.
  if (parked_ && std::fabs(static_cast<float>(m.x) - parkX_) < 1 &&
      std::fabs(static_cast<float>(m.y) - parkY_) < 1)
    return;
  parked_ = false;
  mouseX_ = static_cast<float>(m.x);
  mouseY_ = static_cast<float>(m.y);
  if (options_.isOpen()) {
    if (const OptionsHit* hit = of.hitAt(mouseX_, mouseY_)) options_.hover(hit->item, hit->slot);
    return;
  }
  if (m.xrel != 0 || m.yrel != 0) focus_.hide();
  engine::ScrollRect* scroll = pressedScroll_.get();
  if (!left_ || !scroll) return;
  if (!dragging_ && std::fabs(mouseX_ - pressX_) > kDragThreshold) {
    dragging_ = true;
    scroll->beginDrag();
  }
  if (!dragging_) return;
  scroll->drag((mouseX_ - lastDragX_) / ui.mapping.scale);
  lastDragX_ = mouseX_;
}

void InputMapper::beforeStep(engine::Engine& engine, SDL_Window* window, float dt) {
  clickGuard_ = std::max(0.0f, clickGuard_ - dt);
  for (SDL_Scancode code : wheelHeld_) pressCode(code, false, engine);
  wheelHeld_.clear();
  if (padBack_) {
    engine.input().release(Key::Escape);
    padBack_ = false;
  }
  if (pads_ && !running_) stickNavigation(pads_->read(settings_.gamepad.deadZone));
  kit::InputControl* control = activeControl(engine);
  CaptureState state;
  state.focused = focused_;
  state.inLevel = control != nullptr;
  state.paused = engine.timeScale() == 0;
  state.menuOpen = menuShowing(engine);
  state.optionsOpen = options_.isOpen();
  setCaptured(wantsCapture(state), window);
  CaptureState unfocused = state;
  unfocused.focused = true;
  running_ = wantsCapture(unfocused) && focused_;
  applyFieldOfView(engine);
  if (control) {
    const PadState pad =
        pads_ && !options_.isOpen() ? pads_->read(settings_.gamepad.deadZone) : PadState{};
    if (std::fabs(pad.moveX) + std::fabs(pad.moveY) + std::fabs(pad.lookX) + std::fabs(pad.lookY) +
            pad.fire + pad.aim >
        0.5f)
      device_ = Device::Pad;
    const bool play = running_;
    const auto button = [&pad](SDL_GameControllerButton b) { return pad.buttons[b]; };
    const kit::PlayerLink* player = engine.findComponent<kit::PlayerLink>();
    const bool zoomed = player && player->isZoomed();
    const float aim = zoomed ? settings_.controls.aimSensitivity : 1.0f;

    control->fire = play && pad.fire > kTriggerPressed;
    control->zoomHold = play && pad.aim > kTriggerPressed;
    control->moveX = play ? pad.moveX : 0;
    control->moveY = play ? pad.moveY : 0;
    control->jump = play && button(SDL_CONTROLLER_BUTTON_A);
    control->crouch = play && button(SDL_CONTROLLER_BUTTON_B);
    control->reload = play && button(SDL_CONTROLLER_BUTTON_X);
    control->nextWeapon = play && button(SDL_CONTROLLER_BUTTON_Y);
    control->useHold = play && button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    control->bulletTime = play && button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    control->sprint = play && button(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    control->prone = play && button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    // Start and Back work paused too: they are how a pad player gets back into the level.
    // Where the level has a pause panel, Start opens and closes that instead.
    control->pause =
        !options_.isOpen() && !levelPausePanel(engine) && button(SDL_CONTROLLER_BUTTON_START);
    control->menu =
        !options_.isOpen() && !pausePanelShowing(engine) && button(SDL_CONTROLLER_BUTTON_BACK);
    // The d-pad picks weapon slots 1 to 4 (up, right, down, left) on a press.
    static constexpr SDL_GameControllerButton kDpad[] = {
        SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
        SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT};
    control->selectWeapon = 0;
    for (int i = 0; i < 4; ++i) {
      const bool held = play && button(kDpad[i]);
      if (held && !padDpad_[i]) control->selectWeapon = i + 1;
      padDpad_[i] = held;
    }

    const float padTurn = settings_.gamepad.sensitivity * aim;
    const engine::Vec2 padLook = play ? look_.step(pad.lookX, pad.lookY, dt) : engine::Vec2{};
    const float padInvert = settings_.gamepad.invert ? -1.0f : 1.0f;
    const auto heldKey = [this](Action a) {
      return heldKeys_[static_cast<std::size_t>(a)] > 0 ? 1.0f : 0.0f;
    };
    const float keyTurn = captured_ ? kKeyTurnSpeed * dt * settings_.controls.mouseSensitivity : 0;
    const float keyInvert = settings_.controls.invertMouse ? -1.0f : 1.0f;
    const float keyX = (heldKey(Action::LookRight) - heldKey(Action::LookLeft)) * keyTurn;
    const float keyY = (heldKey(Action::LookUp) - heldKey(Action::LookDown)) * keyTurn * keyInvert;
    control->lookX = (captured_ ? (lookX_ + keyX) * aim : 0) + padLook.x * padTurn;
    control->lookY = (captured_ ? (lookY_ + keyY) * aim : 0) + padLook.y * padTurn * padInvert;
    rumbleOnEvents(engine);
  }
  if (pausePending_) {
    pauseForFocusLoss(engine);
    pausePending_ = false;
  }
  lookX_ = lookY_ = 0;
}

void InputMapper::pauseForFocusLoss(engine::Engine& engine) {
  // Nothing to do if time is already stopped or the in-game menu is up.
  if (engine.timeScale() == 0 || menuShowing(engine)) return;
  // The level's pause panel where it has one, so the player comes back to a Resume button;
  // otherwise the player's own pause. Menus (no pause panel, no player) go on as they are.
  if (game::controller* c = engine.findComponent<game::controller>(); c && c->pausedpanal.get()) {
    // A panel that is already on means the level is paused, so pause() is not called a second
    // time.
    if (!c->pausedpanal->activeSelf()) c->pause();
    return;
  }
  if (kit::InputControl* control = activeControl(engine)) control->pause = true;
}

// The back key (Escape, pad B) closes the topmost panel by its way out; in a level it opens the
// pause panel, since the mouse is turning the view and cannot reach the HUD's pause button, and
// is not the game's back key there (that would open the exit dialog too: the pause panel's
// Quit does). Elsewhere it is the game's back key. Returns whether it was handled here.
bool InputMapper::backKey(engine::Engine& engine) {
  return closeTopPanel() || openLevelPause(engine);
}

// The pause key (P, pad Start): the same, but never the game's back key.
bool InputMapper::pauseKey(engine::Engine& engine) {
  return closeTopPanel() || openLevelPause(engine);
}

bool InputMapper::closeTopPanel() {
  engine::Button* way = focus_.cancel();
  return way && way->click();
}

// Whether the level has a pause panel (and so the desktop's keys open it); opens it while the
// level runs.
bool InputMapper::openLevelPause(engine::Engine& engine) {
  if (!levelPausePanel(engine)) return false;
  if (running_) pauseForFocusLoss(engine);
  return true;
}

void InputMapper::rumbleOnEvents(engine::Engine& engine) {
  if (!pads_) return;
  const kit::PlayerLink* player = engine.findComponent<kit::PlayerLink>();
  // Without a player the value is -1, and the test below skips negative readings, so a new
  // player's first hit points are not taken for damage. A fall from 80 to 60 rumbles; healing does
  // not.
  const float hp = player ? player->currentHitPoints() : -1;
  if (player && lastHitPoints_ >= 0 && hp < lastHitPoints_)
    pads_->rumble(0.7f, 0.9f, 220, settings_.gamepad.vibration);
  lastHitPoints_ = hp;
  const kit::WeaponBehavior* weapon = engine.findComponent<kit::WeaponBehavior>();
  // A change of weapon takes over the new one's shot time without rumbling, since a different time
  // there is no new shot. The old pointer is compared here but not followed, so that weapon may be
  // gone.
  if (weapon != lastWeapon_) {
    lastWeapon_ = weapon;
    lastShot_ = weapon ? weapon->shootStartTime : 0;
  } else if (weapon && weapon->shootStartTime != lastShot_) {
    lastShot_ = weapon->shootStartTime;
    pads_->rumble(0.25f, 0.5f, 90, settings_.gamepad.vibration);
  }
}

void InputMapper::applyFieldOfView(engine::Engine& engine) {
  const float fov = settings_.video.fieldOfView;
  // Where there are iron sights their normal view is set and the camera is left alone; otherwise
  // the main camera takes the value directly.
  if (kit::IronSights* sights = engine.findComponent<kit::IronSights>()) {
    // The zoom stays a zoom: never wider than the view it narrows.
    sights->normalFov = fov;
    if (sights->zoomFov > fov) sights->zoomFov = fov;
  } else if (engine::Camera* cam = engine::Camera::main(engine)) {
    cam->fieldOfView = fov;
  }
}

void InputMapper::setCaptured(bool on, SDL_Window* window) {
  if (on == captured_) return;
  captured_ = on;
  if (window) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  if (!on && window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_WarpMouseInWindow(window, w / 2, h / 2);
  }
  if (!on) {
    int w = -2, h = -2;
    if (window) SDL_GetWindowSize(window, &w, &h);
    parked_ = true;
    parkX_ = static_cast<float>(w / 2);
    parkY_ = static_cast<float>(h / 2);
  }
  if (on) {
    focus_.rest();
    if (dragging_)
      if (engine::ScrollRect* s = pressedScroll_.get()) s->endDrag();
    dragging_ = false;
  }
}

int InputMapper::hoveredButton(const UiFrame& ui) const {
  if (captured_ || options_.isOpen()) return -1;
  if (focus_.visible()) return focus_.button();
  return parked_ ? -1 : ui.buttonAt(mouseX_, mouseY_);
}

void InputMapper::releaseEverything(engine::Engine& engine) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    engine.input().release(static_cast<Key>(k));
  heldKeys_.fill(0);
  if (dragging_)
    if (engine::ScrollRect* s = pressedScroll_.get()) s->endDrag();
  left_ = dragging_ = pressedEntry_ = false;
  pressedButton_ = nullptr;
  pressedScroll_ = nullptr;
}

}  // namespace desktop
