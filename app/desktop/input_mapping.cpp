#include "input_mapping.h"

#include <cmath>

#include "platform/character_kit/in_game_menu.h"
#include "platform/character_kit/input_control.h"

namespace desktop {
namespace {

using engine::Key;

struct KeyBinding {
  SDL_Scancode code;
  Key key;
};

// Every engine key on the desktop key of the same name.
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_RETURN, Key::Return},
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_W, Key::W},
    {SDL_SCANCODE_A, Key::A},
    {SDL_SCANCODE_S, Key::S},
    {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_E, Key::E},
    {SDL_SCANCODE_F, Key::F},
    {SDL_SCANCODE_Q, Key::Q},
    {SDL_SCANCODE_R, Key::R},
    {SDL_SCANCODE_Z, Key::Z},
    {SDL_SCANCODE_X, Key::X},
    {SDL_SCANCODE_C, Key::C},
    {SDL_SCANCODE_M, Key::M},
    {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_B, Key::B},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_LCTRL, Key::LeftControl},
    {SDL_SCANCODE_1, Key::Alpha1},
    {SDL_SCANCODE_2, Key::Alpha2},
    {SDL_SCANCODE_3, Key::Alpha3},
    {SDL_SCANCODE_4, Key::Alpha4},
};
static_assert(std::size(kKeys) == static_cast<std::size_t>(Key::Count));

constexpr float kLookDegreesPerPixel = 0.15f;
constexpr float kDragThreshold = 6;  // window pixels before a press on a scroll view drags it

bool menuShowing(const engine::Engine& e) {
  const kit::InGameMenu* menu = e.findComponent<kit::InGameMenu>();
  return menu && menu->enabled();
}

}  // namespace

std::optional<Key> engineKeyFor(SDL_Scancode code) {
  for (const KeyBinding& b : kKeys)
    if (b.code == code) return b.key;
  return std::nullopt;
}

bool wantsCapture(const CaptureState& s) {
  return s.focused && s.inLevel && !s.paused && !s.menuOpen;
}

void InputMapper::handle(const SDL_Event& event, engine::Engine& engine, const UiFrame& ui) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(event.key, engine);
      break;
    case SDL_MOUSEBUTTONDOWN:
      mouseDown(event.button, ui);
      break;
    case SDL_MOUSEBUTTONUP:
      mouseUp(event.button, ui);
      break;
    case SDL_MOUSEMOTION:
      mouseMotion(event.motion, ui);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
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
  std::optional<Key> key = engineKeyFor(k.keysym.scancode);
  if (!key) return;
  if (k.type == SDL_KEYDOWN)
    engine.input().press(*key);
  else
    engine.input().release(*key);
}

void InputMapper::mouseDown(const SDL_MouseButtonEvent& b, const UiFrame& ui) {
  mouseX_ = static_cast<float>(b.x);
  mouseY_ = static_cast<float>(b.y);
  if (b.button == SDL_BUTTON_RIGHT) right_ = true;
  if (b.button != SDL_BUTTON_LEFT) return;
  left_ = true;
  if (captured_) return;
  const int button = ui.buttonAt(mouseX_, mouseY_);
  const int scroll = ui.scrollAt(mouseX_, mouseY_);
  pressedButton_ =
      button >= 0 ? ui.buttons[static_cast<std::size_t>(button)].button.get() : nullptr;
  pressedScroll_ =
      scroll >= 0 ? ui.scrolls[static_cast<std::size_t>(scroll)].scroll.get() : nullptr;
  pressX_ = lastDragX_ = mouseX_;
  dragging_ = false;
}

void InputMapper::mouseUp(const SDL_MouseButtonEvent& b, const UiFrame& ui) {
  mouseX_ = static_cast<float>(b.x);
  mouseY_ = static_cast<float>(b.y);
  if (b.button == SDL_BUTTON_RIGHT) right_ = false;
  if (b.button != SDL_BUTTON_LEFT) return;
  left_ = false;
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

void InputMapper::mouseMotion(const SDL_MouseMotionEvent& m, const UiFrame& ui) {
  if (captured_) {
    lookX_ += static_cast<float>(m.xrel) * kLookDegreesPerPixel;
    lookY_ -= static_cast<float>(m.yrel) * kLookDegreesPerPixel;
    return;
  }
  mouseX_ = static_cast<float>(m.x);
  mouseY_ = static_cast<float>(m.y);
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

void InputMapper::beforeStep(engine::Engine& engine, SDL_Window* window) {
  kit::InputControl* control = engine.findComponent<kit::InputControl>();
  CaptureState state;
  state.focused = focused_;
  state.inLevel = control && control->isActiveAndEnabled();
  state.paused = engine.timeScale() == 0;
  state.menuOpen = menuShowing(engine);
  setCaptured(wantsCapture(state), window);
  if (control) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    control->fire = captured_ && left_;
    control->zoomHold = captured_ && right_;
    control->crouch = focused_ && keys[SDL_SCANCODE_C];
    control->menu = focused_ && keys[SDL_SCANCODE_M];
    control->lookX = captured_ ? lookX_ : 0;
    control->lookY = captured_ ? lookY_ : 0;
  }
  lookX_ = lookY_ = 0;
}

void InputMapper::setCaptured(bool on, SDL_Window* window) {
  if (on == captured_) return;
  captured_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  if (!on && window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_WarpMouseInWindow(window, w / 2, h / 2);
  }
  if (on && dragging_) {
    if (engine::ScrollRect* s = pressedScroll_.get()) s->endDrag();
    dragging_ = false;
  }
}

int InputMapper::hoveredButton(const UiFrame& ui) const {
  return captured_ ? -1 : ui.buttonAt(mouseX_, mouseY_);
}

void InputMapper::releaseEverything(engine::Engine& engine) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    engine.input().release(static_cast<Key>(k));
  if (dragging_)
    if (engine::ScrollRect* s = pressedScroll_.get()) s->endDrag();
  left_ = right_ = dragging_ = false;
  pressedButton_ = nullptr;
  pressedScroll_ = nullptr;
}

}  // namespace desktop
