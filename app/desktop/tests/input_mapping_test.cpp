// The desktop's input on a real game, run frame by frame as the window runs it (events, the
// player's flags, one step, the layout) but without a window: keys arrive as SDL events made
// here, gamepads as SDL's virtual joystick.
#include "input_mapping.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "flow/exit.h"
#include "localization/localization_manager.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/prefs.h"
#include "player/fps_player.h"
#include "session.h"
#include "settings_apply.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using engine::Key;

// kFixture is built from kSource, and variables in one file are initialised in the order they
// stand, so kSource must stay first.
const std::string kSource = CAMPAIGN_SOURCE_DIR;
const std::string kFixture = kSource + "/tests/scenarios/player/scenes";

// Gives text a size without a font: half of px for each byte, so four letters at 20 px measure 40
// by 20. The tests here need boxes to move the focus between, not true widths.
engine::Vec2 measure(const std::string& text, float px) {
  return {static_cast<float>(text.size()) * px * 0.5f, px};
}

// Sets the scancode and leaves the rest zero, the key symbol and the repeat flag included, so the
// event is a fresh press told apart by its place on the keyboard.
SDL_Event keyEvent(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

// The frame of the window's loop, on a session of its own in a scratch data directory.
class DesktopRun {
 public:
  DesktopRun(const std::string& content, const std::string& scene, DesktopSettings settings,
             Gamepads* pads, bool android = false)
      : dir_(scratch()),
        session_(options(content, scene, android)),
        settings_(std::move(settings)),
        menu_(settings_, {}),
        input_(settings_, menu_, pads),
        pads_(pads) {}
  ~DesktopRun() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  engine::Engine& engine() { return session_.engine(); }
  Session& session() { return session_; }
  const UiFrame& ui() const { return ui_; }
  const InputMapper& input() const { return input_; }
  OptionsModel& menu() { return menu_; }

  // Goes round SDL's queue and is handled at once, so a test can check the result without running
  // a frame. Positions are judged against the last layout, which is empty until frames() has run.
  void send(const SDL_Event& e) { input_.handle(e, engine(), ui_, OptionsFrame{}); }

  // Keeps the order of the window's loop: events first, then the flags made from them, then the
  // step that reads those flags, then the layout of the result. The focus therefore works on the
  // buttons of the frame before.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      SDL_Event e;
      // Pumping also updates the joysticks, which turns what a test has set on the virtual pad
      // into events. The pads are offered each event first, and what they do not take goes to the
      // mapper.
      SDL_PumpEvents();
      while (SDL_PollEvent(&e))
        if (!pads_ || !pads_->handle(e)) send(e);
      prepare();
      engine().step(1.0f / 60);
      ui_ = layoutUi(engine(), 1280, 720, measure);
      input_.afterLayout(engine(), ui_);
    }
  }

  // The flags the next step will read.
  void prepare() { input_.beforeStep(engine(), nullptr, 1.0f / 60); }

  // The focused button's name, checked to be lit and wholly where the player can see and
  // press it; "" (with a failure) when it is not.
  std::string visibleFocus() const {
    const std::optional<ScreenRect> r = input_.focus().rect();
    const int b = input_.focus().button();
    if (!r || b < 0) {
      ADD_FAILURE() << "no focus shows";
      return "";
    }
    const bool inside = r->x >= 0 && r->y >= 0 && r->x + r->w <= 1280 && r->y + r->h <= 720;
    EXPECT_TRUE(inside) << focusedName() << " at " << r->x << ", " << r->y;
    EXPECT_EQ(ui_.buttonAt(r->x + r->w / 2, r->y + r->h / 2), b)
        << focusedName() << " is covered by something";
    EXPECT_EQ(input_.hoveredButton(ui_), b) << "the lit button is not the focused one";
    return focusedName();
  }

  // Gives "(options)" for the options entry and an empty string when nothing has the focus. The
  // index refers to the latest layout, and the button it names may be gone by now, hence the null
  // check.
  std::string focusedName() const {
    const int b = input_.focus().button();
    if (b < 0) return input_.focus().onEntry() ? "(options)" : "";
    const engine::Button* button = ui_.buttons[static_cast<std::size_t>(b)].button.get();
    return button ? button->object().name() : "";
  }

 private:
  // The process id keeps test programs running side by side apart, and the counter does so for
  // runs within one. Pointing XDG_DATA_HOME here keeps what looks there for its folder, as
  // defaultPrefsFile() does, out of the user's real data.
  static fs::path scratch() {
    static int n = 0;
    fs::path d =
        fs::temp_directory_path() /
        ("campaign-desktop-input-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(d);
    fs::create_directories(d);
    ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
    return d;
  }
  SessionOptions options(const std::string& content, const std::string& scene, bool android) const {
    SessionOptions o;
    o.android = android;
    o.content = content;
    o.scene = scene;
    o.prefsFile = (dir_ / "prefs.db").string();
    return o;
  }

  // Members are built in this order whatever the constructor's list says: options() reads dir_ for
  // the session, the menu is built from settings_, and the mapper from both settings_ and menu_.
  // Moving one above what it needs would hand over an object not yet built.
  fs::path dir_;
  Session session_;
  DesktopSettings settings_;
  OptionsModel menu_;
  InputMapper input_;
  Gamepads* pads_;
  UiFrame ui_;
};

// Throws when the component is missing, which the test framework reports as a failure, instead of
// going on with a null pointer. The reference belongs to the engine's scene and must not outlive
// the run.
kit::InputControl& control(engine::Engine& e) {
  kit::InputControl* c = e.findComponent<kit::InputControl>();
  if (!c) throw std::runtime_error("no InputControl in the scene");
  return *c;
}

TEST(DesktopInput, RebindingChangesWhatThePlayerReads) {
  DesktopSettings s;
  bind(s.controls.keys, Action::Fire, 0, SDL_SCANCODE_G);
  bind(s.controls.keys, Action::Jump, 0, SDL_SCANCODE_J);
  bind(s.controls.keys, Action::Crouch, 1, SDL_SCANCODE_UNKNOWN);  // left Control no longer
  DesktopRun run(kFixture, "playerlevel", s, nullptr);
  run.frames(2);
  kit::InputControl& c = control(run.engine());
  struct Case {
    SDL_Scancode key;
    kit::Button button;
    bool reads;
  };
  // F and Space are the first-slot defaults that G and J replaced, so they must read as up. C
  // still crouches because only the second slot was cleared.
  const Case cases[] = {
      {SDL_SCANCODE_G, kit::Button::Fire, true},   {SDL_SCANCODE_F, kit::Button::Fire, false},
      {SDL_SCANCODE_J, kit::Button::Jump, true},   {SDL_SCANCODE_SPACE, kit::Button::Jump, false},
      {SDL_SCANCODE_C, kit::Button::Crouch, true}, {SDL_SCANCODE_LCTRL, kit::Button::Crouch, false},
      {SDL_SCANCODE_M, kit::Button::Menu, true},  // the second default key still works
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(k.key));
    run.send(keyEvent(k.key, true));
    // Checked with no frame in between: handling the event sets the held state itself.
    EXPECT_EQ(c.held(k.button), k.reads);
    run.send(keyEvent(k.key, false));
    run.frames();  // the press's edge lasts to the end of the frame
    EXPECT_FALSE(c.held(k.button));
  }
}

// In play the mouse buttons and the wheel are keys like the others: fire and aim by default,
// anything once rebound; a wheel notch presses for one step.
TEST(DesktopInput, MouseButtonsAndTheWheelAreBindable) {
  SDL_Event left{};
  left.type = SDL_MOUSEBUTTONDOWN;
  left.button.button = SDL_BUTTON_LEFT;
  SDL_Event middle = left;
  middle.button.button = SDL_BUTTON_MIDDLE;
  SDL_Event notch{};
  notch.type = SDL_MOUSEWHEEL;
  notch.wheel.y = -1;
  {
    DesktopRun run(kFixture, "playerlevel", DesktopSettings{}, nullptr);
    run.frames(2);
    ASSERT_TRUE(run.input().captured());
    run.send(left);
    EXPECT_TRUE(run.engine().input().getKey(Key::F)) << "the left button fires by default";
  }
  DesktopSettings s;
  bind(s.controls.keys, Action::Fire, 1, mouseButtonCode(SDL_BUTTON_MIDDLE));
  bind(s.controls.keys, Action::NextWeapon, 1, wheelCode(false));
  DesktopRun run(kFixture, "playerlevel", s, nullptr);
  run.frames(2);
  run.send(left);
  EXPECT_FALSE(run.engine().input().getKey(Key::F));
  run.send(middle);
  EXPECT_TRUE(run.engine().input().getKey(Key::F));
  run.send(notch);
  EXPECT_TRUE(run.engine().input().getKey(Key::Q));
  run.frames();
  EXPECT_FALSE(run.engine().input().getKey(Key::Q)) << "a notch is one step long";
}

TEST(DesktopInput, AnActionsKeyStaysDownWhileEitherOfItsKeysIsHeld) {
  DesktopRun run(kFixture, "playerlevel", DesktopSettings{}, nullptr);
  run.frames(2);
  // C and left Control are both default keys of Crouch, and the game reads the action as
  // LeftControl. Letting C go must not release it while the other is down, so the key's state
  // cannot simply follow the latest event.
  run.send(keyEvent(SDL_SCANCODE_C, true));
  run.send(keyEvent(SDL_SCANCODE_LCTRL, true));
  run.send(keyEvent(SDL_SCANCODE_C, false));
  EXPECT_TRUE(run.engine().input().getKey(Key::LeftControl));
  run.send(keyEvent(SDL_SCANCODE_LCTRL, false));
  EXPECT_FALSE(run.engine().input().getKey(Key::LeftControl));
}

TEST(DesktopInput, FocusLossPausesARunningLevel) {
  DesktopRun run(kFixture, "playerlevel", DesktopSettings{}, nullptr);
  run.frames(3);
  // Makes sure the level runs first, or the zero time scale below would prove nothing.
  ASSERT_EQ(run.engine().timeScale(), 1);
  run.send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  run.frames(2);
  EXPECT_EQ(run.engine().timeScale(), 0);
  EXPECT_FALSE(run.input().captured());
  const game::FPSPlayer* player = run.engine().findComponent<game::FPSPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->paused);
  // Coming back finds it still paused, with the options offered; leaving again changes nothing.
  run.send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  run.frames(2);
  EXPECT_EQ(run.engine().timeScale(), 0);
  EXPECT_TRUE(run.input().entryShown());
  // A second loss must not act as a toggle and set the paused level going again.
  run.send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  run.frames(2);
  EXPECT_TRUE(player->paused);
  EXPECT_EQ(run.engine().timeScale(), 0);
}

// With the mouse turning the view, Escape is how a player reaches a level's pause panel, and
// leaves it again for play.
TEST(DesktopInput, TheBackKeyOpensAndClosesALevelsPausePanel) {
  DesktopRun run(kSource + "/content", "level1", DesktopSettings{}, nullptr);
  run.frames(40);
  run.send(keyEvent(SDL_SCANCODE_RETURN, true));  // past the briefing
  run.send(keyEvent(SDL_SCANCODE_RETURN, false));
  run.frames(5);
  const engine::Object* panel = run.engine().findByPath("Canvas/PausePanel");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(run.input().captured());
  for (const bool paused : {true, false}) {
    run.send(keyEvent(SDL_SCANCODE_ESCAPE, true));
    run.send(keyEvent(SDL_SCANCODE_ESCAPE, false));
    run.frames(2);
    EXPECT_EQ(panel->activeInHierarchy(), paused);
    EXPECT_EQ(run.engine().timeScale(), paused ? 0 : 1);
    EXPECT_EQ(run.input().captured(), !paused);
  }
}

// The game menu key opens the in-game menu in play but not over the pause panel (they would
// lie on each other); Escape leaves the in-game menu by its Resume and play goes on.
TEST(DesktopInput, TheMenuKeyStaysOffThePausePanelAndEscapeClosesTheMenu) {
  DesktopRun run(kSource + "/content", "level1", DesktopSettings{}, nullptr);
  run.frames(40);
  const auto tap = [&run](SDL_Scancode code) {
    run.send(keyEvent(code, true));
    run.send(keyEvent(code, false));
    run.frames(2);
  };
  tap(SDL_SCANCODE_RETURN);  // past the briefing
  const engine::Object* pause = run.engine().findByPath("Canvas/PausePanel");
  const engine::Object* menu = run.engine().findByPath("Player/CameraRig/MenuPanel");
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(menu, nullptr);
  tap(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(pause->activeInHierarchy());
  tap(SDL_SCANCODE_TAB);
  EXPECT_FALSE(menu->activeInHierarchy()) << "no menu over the pause panel";
  tap(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(pause->activeInHierarchy());
  tap(SDL_SCANCODE_TAB);
  EXPECT_TRUE(menu->activeInHierarchy());
  EXPECT_EQ(run.engine().timeScale(), 0);
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(menu->activeInHierarchy());
  EXPECT_FALSE(pause->activeInHierarchy()) << "Escape closed the menu, it did not pause";
  EXPECT_EQ(run.engine().timeScale(), 1);
}

TEST(DesktopInput, MouseSensitivityAndInversionScaleTheLook) {
  struct Case {
    float sensitivity;
    bool invert;
    float expectX, expectY;
  };
  // At 0.15 degrees per pixel, 10 pixels right give 1.5 and 5 pixels down give -0.75, as SDL
  // counts y downwards and the look counts it upwards. Sensitivity 2 doubles both to 3 and 1.5,
  // and inversion turns the sign of y.
  for (const Case& k : {Case{1, false, 1.5f, -0.75f}, Case{2, true, 3, 1.5f}}) {
    DesktopSettings s;
    s.controls.mouseSensitivity = k.sensitivity;
    s.controls.invertMouse = k.invert;
    DesktopRun run(kFixture, "playerlevel", s, nullptr);
    run.frames(2);
    ASSERT_TRUE(run.input().captured());
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 10;
    m.motion.yrel = 5;
    run.send(m);
    // Works out the look without a step after it, so the test reads what the step would have been
    // given.
    run.prepare();
    const kit::InputControl& c = control(run.engine());
    EXPECT_FLOAT_EQ(c.lookX, k.expectX);
    EXPECT_FLOAT_EQ(c.lookY, k.expectY);
  }
}

// Without a mouse the arrow keys turn the view in play.
TEST(DesktopInput, TheLookKeysTurnTheView) {
  DesktopRun run(kFixture, "playerlevel", DesktopSettings{}, nullptr);
  run.frames(2);
  ASSERT_TRUE(run.input().captured());
  run.send(keyEvent(SDL_SCANCODE_RIGHT, true));
  run.send(keyEvent(SDL_SCANCODE_UP, true));
  run.prepare();
  const kit::InputControl& c = control(run.engine());
  EXPECT_FLOAT_EQ(c.lookX, 2);  // 120 degrees a second, one 1/60 s step
  EXPECT_FLOAT_EQ(c.lookY, 2);
  run.send(keyEvent(SDL_SCANCODE_RIGHT, false));
  run.send(keyEvent(SDL_SCANCODE_UP, false));
  // With the keys up the look must fall back to zero at once, or the view would go on turning.
  run.prepare();
  EXPECT_EQ(c.lookX, 0);
  EXPECT_EQ(c.lookY, 0);
}

// The keyboard alone: arrows and Return reach the options button and work the options.
TEST(DesktopInput, TheKeyboardAloneOpensAndLeavesTheOptions) {
  DesktopRun run(kFixture, "start", DesktopSettings{}, nullptr);
  run.frames(2);
  ASSERT_TRUE(run.input().entryShown());
  // The limit of 20 presses turns a focus that never arrives into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 20 && !run.input().focus().onEntry(); ++i) {
    run.send(keyEvent(SDL_SCANCODE_UP, true));
    run.frames();
  }
  ASSERT_TRUE(run.input().focus().onEntry());
  run.send(keyEvent(SDL_SCANCODE_RETURN, true));
  EXPECT_TRUE(run.menu().isOpen());
  run.send(keyEvent(SDL_SCANCODE_DOWN, true));
  // The focus starts on entry 0, so one press down puts it on 1.
  EXPECT_EQ(run.menu().focus(), 1);
  run.send(keyEvent(SDL_SCANCODE_ESCAPE, true));
  EXPECT_FALSE(run.menu().isOpen());
  EXPECT_FALSE(run.engine().input().getKey(Key::Escape));  // the game never saw it
}

// The chosen language survives the launch: as the phone build, the host answers the matching
// channel and the health notice writes that language; off it, where the bridge answers for
// itself, the desktop switches the game back after the notice has written its own.
TEST(DesktopLanguage, TheChosenLanguageOutlivesTheHealthNotice) {
  for (const bool android : {true, false}) {
    for (const Language l : {Language::English, Language::Chinese}) {
      SCOPED_TRACE(std::string(android ? "android " : "desktop ") + languageCode(l));
      // The empty scene name makes this a full launch with its steps, which the health notice is
      // part of.
      DesktopRun run(kSource + "/content", "", DesktopSettings{}, nullptr, android);
      // The channel has to be in place before the first frame, ahead of the notice that asks for
      // it.
      run.session().host().answers().channel = std::string(channelFor(l));
      // 600 frames of 1/60 s allow ten seconds of game time to reach the menu. The language is
      // checked after each frame, so it is put right soon after the notice writes its own.
      for (int i = 0; i < 600 && run.engine().activeSceneName() != "start"; ++i) {
        run.frames();
        keepLanguage(run.engine(), l);
      }
      ASSERT_EQ(run.engine().activeSceneName(), "start");
      // The stored code and the live manager are checked apart, since one could change without the
      // other.
      EXPECT_EQ(run.engine().prefs().getString("lang"), languageCode(l));
      EXPECT_EQ(game::LocalizationManager::GetInstance(run.engine()).language, languageCode(l));
    }
  }
}

// ---- gamepads ----

struct Pad {
  int rumbles = 0;
  // SDL passes the descriptor's userdata as self. Strengths of zero mean that the motors stop, so
  // such a call is not counted; returning 0 reports success.
  static int SDLCALL rumble(void* self, Uint16 low, Uint16 high) {
    if (low || high) ++static_cast<Pad*>(self)->rumbles;
    return 0;
  }
};

// Gives each test a virtual controller that SDL treats like a real one. Tests set its buttons and
// axes, and the change reaches the game when DesktopRun::frames() next pumps events.
class GamepadTest : public ::testing::Test {
 protected:
  // The skip returns from here, so attach() does not run without the controller subsystem.
  // TearDown() runs all the same and must cope with a pad that was never attached.
  void SetUp() override {
    pads = std::make_unique<Gamepads>();
    if (!pads->ready()) GTEST_SKIP() << "no game controller subsystem";
    attach();
  }
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    pads.reset();
  }
  void attach() {
    // The pad has SDL's full set of controller axes and buttons, so that the controller enum
    // values can serve directly as raw indices in hold() and axis().
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    // SDL keeps this pointer for the rumble call, so state has to live until the device is
    // detached.
    d.userdata = &state;
    d.Rumble = &Pad::rumble;
    device = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device)) << "SDL made no mapping for its virtual pad";
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
  }
  // Resetting both members tells TearDown() that nothing is left to close, and lets attach() be
  // called again.
  void detach() {
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
  }
  void hold(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
  }
  void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
  // One frame down and one up, so that the press and the release are both seen; without the
  // second, the next press of the same button would show no change.
  void press(DesktopRun& run, SDL_GameControllerButton b) {
    hold(b, true);
    run.frames();
    hold(b, false);
    run.frames();
  }
  // Moves the focus with the d-pad until it is on the named button.
  void focusOn(DesktopRun& run, const std::string& name, SDL_GameControllerButton way) {
    // The name is compared before each press, so a button that already has the focus is not
    // stepped past. After 24 presses the search gives up and fails.
    for (int i = 0; i < 24 && run.focusedName() != name; ++i) press(run, way);
    ASSERT_EQ(run.focusedName(), name);
  }
  void until(DesktopRun& run, const std::function<bool()>& done, const char* what) {
    // Gives the game up to 600 frames, ten seconds at 1/60 s, and stops as soon as the condition
    // holds.
    for (int i = 0; i < 600 && !done(); ++i) run.frames();
    ASSERT_TRUE(done()) << what;
  }

  std::unique_ptr<Gamepads> pads;
  Pad state;
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, DrivesTheMainMenuToLevelOne) {
  DesktopRun run(kSource + "/content", "", DesktopSettings{}, pads.get());
  until(
      run, [&] { return run.engine().activeSceneName() == "start"; }, "the main menu");
  run.frames(5);
  EXPECT_EQ(pads->count(), 1);
  press(run, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the first press shows the focus
  focusOn(run, "Play", SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  press(run, SDL_CONTROLLER_BUTTON_A);
  until(
      run, [&] { return run.engine().activeSceneName() == "levelselect"; }, "level select");
  run.frames(5);
  press(run, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  focusOn(run, "Level1", SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  press(run, SDL_CONTROLLER_BUTTON_A);
  run.frames(5);
  focusOn(run, "Continue", SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  press(run, SDL_CONTROLLER_BUTTON_A);
  until(
      run, [&] { return run.engine().activeSceneName() == "level1"; }, "level 1");
  run.frames(40);
  focusOn(run, "OK", SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the briefing
  press(run, SDL_CONTROLLER_BUTTON_A);
  run.frames(10);
  // Losing the focus brings up the level's pause panel, which the pad then closes.
  run.send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  run.frames(2);
  EXPECT_EQ(run.engine().timeScale(), 0);
  const engine::Object* panel = run.engine().findByPath("Canvas/PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(run.input().entryShown()) << "the options are offered on the pause panel";
  run.send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  press(run, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  focusOn(run, "Resume", SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  press(run, SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(run.engine().timeScale(), 1);
}

TEST_F(GamepadTest, TheLeftStickStepsThroughTheOptions) {
  DesktopRun run(kFixture, "start", DesktopSettings{}, pads.get());
  run.frames(2);
  run.menu().open();
  // The stick must come back to the centre between pushes: a held stick counts as one step, so two
  // pushes end on entry 2, not on 6 after six held frames.
  for (int push = 1; push <= 2; ++push) {
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // down
    run.frames(3);                           // held: one step only
    EXPECT_EQ(run.menu().focus(), push);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    run.frames();
  }
}

TEST_F(GamepadTest, MovesLooksAndFiresInALevel) {
  DesktopRun run(kFixture, "playerlevel", DesktopSettings{}, pads.get());
  run.frames(10);
  engine::Object* player = run.engine().find("Player");
  ASSERT_NE(player, nullptr);
  const engine::Vec3 start = player->transform().position();
  // SDL's stick axes run from -32768 to 32767 with up negative, so this is close to full forward.
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // forward
  run.frames(40);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  const engine::Vec3 end = player->transform().position();
  // Leaves the height out, so that a player merely settling onto the ground does not pass for one
  // who walked.
  EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 1.0f);

  const engine::Quat before = player->transform().rotation();
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  run.frames(20);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  const engine::Quat after = player->transform().rotation();
  // y and w are the parts of the quaternion that change in a turn about the vertical axis, the one
  // the right stick's x drives.
  EXPECT_GT(std::fabs(after.y - before.y) + std::fabs(after.w - before.w), 0.05f);

  const kit::WeaponBehavior* weapon = run.engine().findComponent<kit::WeaponBehavior>();
  ASSERT_NE(weapon, nullptr);
  const int bullets = weapon->bulletsLeft;
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  run.frames(3);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  run.frames(2);
  // Asks for fewer bullets, not for an exact number, as how many shots fit into the held frames
  // depends on the weapon.
  EXPECT_LT(weapon->bulletsLeft, bullets);
  EXPECT_GT(state.rumbles, 0);  // vibration is on by default

  // Start pauses and, paused, resumes.
  press(run, SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(run.engine().timeScale(), 0);
  EXPECT_FALSE(run.input().captured());
  press(run, SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(run.engine().timeScale(), 1);
}

TEST_F(GamepadTest, NoRumbleWithVibrationOff) {
  DesktopSettings s;
  s.gamepad.vibration = false;
  DesktopRun run(kFixture, "playerlevel", s, pads.get());
  run.frames(10);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  run.frames(5);
  // Pad::rumble counts strengths above zero, so a call that merely stops the motors would not fail
  // this.
  EXPECT_EQ(state.rumbles, 0);
}

TEST_F(GamepadTest, PadsComeAndGoWhileTheGameRuns) {
  DesktopRun run(kFixture, "playerlevel", DesktopSettings{}, pads.get());
  run.frames(2);
  EXPECT_EQ(pads->count(), 1);
  detach();
  run.frames(2);
  EXPECT_EQ(pads->count(), 0);
  // The pad returns as a new device, so the game has to open it afresh; the stick below shows that
  // it is not merely counted but also drives the player.
  attach();
  run.frames(2);
  EXPECT_EQ(pads->count(), 1);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  run.frames(2);
  EXPECT_GT(control(run.engine()).moveX, 0.9f);
}

TEST(GamepadShaping, TheDeadZoneCutsAndTheRestRisesSmoothly) {
  struct Case {
    float raw, zone, expect;
  };
  // The expected values fit a rest rescaled to 0..1 and then squared: 0.6 with a zone of 0.2 gives
  // (0.6 - 0.2) / 0.8 = 0.5, squared 0.25. A value right on the edge, -0.2, still counts as
  // centred, and a zone of 1 must give 0 although the rest has no width to divide by.
  for (const Case& k :
       {Case{0.1f, 0.2f, 0}, Case{-0.2f, 0.2f, 0}, Case{1, 0.2f, 1}, Case{-1, 0.2f, -1},
        Case{0.6f, 0.2f, 0.25f}, Case{0.5f, 0, 0.25f}, Case{0.5f, 1, 0}})
    EXPECT_NEAR(shapeAxis(k.raw, k.zone), k.expect, 1e-5f) << k.raw << " " << k.zone;
}

// Compares equal steps of 0.1 s at full deflection, the first and the twelfth. Dropping to half
// must then give half of the base speed at once, with nothing left of the speed gained.
TEST(GamepadShaping, HoldingTheStickOutSpeedsTheTurnUp) {
  LookAcceleration look;
  const float first = look.step(1, 0, 0.1f).x;
  for (int i = 0; i < 10; ++i) look.step(1, 0, 0.1f);
  const float held = look.step(1, 0, 0.1f).x;
  EXPECT_GT(held, first * 1.5f);
  EXPECT_FLOAT_EQ(look.step(0.5f, 0, 0.1f).x, 0.5f * look.baseSpeed * 0.1f);  // let go: slow again
}

// ---- the menu path a player takes, keyboard alone or pad alone ----

enum class In { Up, Down, Left, Right, Confirm, Back, Pause };

using Press = std::function<void(In)>;

bool exitDialogOpen(engine::Engine& e) {
  engine::Object* d = game::exit::instanc(e).get();
  const game::exit* x = d ? d->getComponent<game::exit>() : nullptr;
  return x && x->exitcall;
}

// From the health notice through the main menu, the level select and the hint panel into level
// 1; there pause, resume, the pause panel's Quit and its dialog, then death and restart. At
// every step the focus is lit on the named, visible button.
void walkTheMenuPath(DesktopRun& run, const Press& press) {
  auto until = [&run](const std::function<bool()>& done, const char* what) {
    for (int i = 0; i < 900 && !done(); ++i) run.frames();
    ASSERT_TRUE(done()) << what;
  };
  auto settle = [&run] { run.frames(40); };  // past the click guard and the carousel's glide
  engine::Engine& e = run.engine();
  until([&] { return e.activeSceneName() == "start" && !run.ui().buttons.empty(); },
        "the main menu");
  settle();
  EXPECT_EQ(run.visibleFocus(), "Play") << "the main menu starts on its main action";
  press(In::Confirm);
  until([&] { return e.activeSceneName() == "levelselect"; }, "the level select");
  settle();
  EXPECT_EQ(run.visibleFocus(), "Level1");
  // The carousel brings the focused card into view, there and back.
  for (int i = 2; i <= 6; ++i) {
    press(In::Right);
    settle();
    EXPECT_EQ(run.visibleFocus(), "Level" + std::to_string(i));
  }
  for (int i = 0; i < 5; ++i) press(In::Left);
  settle();
  EXPECT_EQ(run.visibleFocus(), "Level1");
  press(In::Confirm);
  // The hint panel: nothing beneath it takes the focus, and Continue does when it shows.
  until([&] { return run.focusedName() == "Continue"; }, "the hint panel's Continue");
  settle();
  for (const In way : {In::Down, In::Down, In::Up, In::Right}) {
    press(way);
    EXPECT_EQ(run.visibleFocus(), "Continue");
  }
  press(In::Confirm);
  // The level opens on its briefing, frozen, and the one confirm closes it.
  until([&] { return e.activeSceneName() == "level1" && run.focusedName() == "OK"; },
        "the level's briefing");
  settle();
  EXPECT_EQ(e.timeScale(), 0);
  press(In::Confirm);
  until([&] { return run.input().captured(); }, "level 1");
  EXPECT_EQ(e.timeScale(), 1);
  run.frames(10);

  const engine::Object* pausePanel = e.findByPath("Canvas/PausePanel");
  ASSERT_NE(pausePanel, nullptr);
  auto paused = [&] { return pausePanel->activeInHierarchy() && e.timeScale() == 0; };
  // Back and pause each open the pause panel alone, on Resume, and close it again.
  for (const In key : {In::Back, In::Pause}) {
    press(key);
    run.frames(2);
    EXPECT_TRUE(paused());
    EXPECT_FALSE(exitDialogOpen(e)) << "one key opened two panels";
    EXPECT_FALSE(run.input().captured());
    EXPECT_EQ(run.visibleFocus(), "Resume");
    press(key);
    run.frames(2);
    EXPECT_FALSE(pausePanel->activeInHierarchy());
    EXPECT_EQ(e.timeScale(), 1);
    EXPECT_TRUE(run.input().captured());
  }
  press(In::Back);
  run.frames(2);
  press(In::Down);
  EXPECT_EQ(run.visibleFocus(), "Restart") << "the first step down is the next safe choice";
  press(In::Up);
  EXPECT_EQ(run.visibleFocus(), "Resume");
  // Quit asks first; saying no (or the back key) comes back to the paused level.
  for (int i = 0; i < 10 && run.focusedName() != "Quit"; ++i) press(In::Down);
  ASSERT_EQ(run.visibleFocus(), "Quit");
  press(In::Confirm);
  run.frames(2);
  EXPECT_TRUE(exitDialogOpen(e));
  EXPECT_EQ(run.visibleFocus(), "No");
  press(In::Back);
  settle();  // the dialog's closing animation
  EXPECT_FALSE(exitDialogOpen(e));
  EXPECT_TRUE(paused()) << "closing the dialog let the level run behind its pause panel";
  EXPECT_EQ(run.visibleFocus(), "Resume");
  press(In::Confirm);
  run.frames(2);
  EXPECT_EQ(e.timeScale(), 1);

  // Death: the failed panel starts on Restart, above the fade.
  game::FPSPlayer* player = e.findComponent<game::FPSPlayer>();
  ASSERT_NE(player, nullptr);
  player->ApplyDamage(1000);
  const engine::Object* failed = e.findByPath("Canvas/LevelFailed");
  ASSERT_NE(failed, nullptr);
  until([&] { return failed->activeInHierarchy() && !run.input().captured(); }, "the failed panel");
  run.frames(2);
  EXPECT_EQ(run.visibleFocus(), "Restart");
  press(In::Confirm);
  until([&] { return run.focusedName() == "OK"; }, "level 1 again, on its briefing");
  settle();
  press(In::Confirm);
  until([&] { return e.activeSceneName() == "level1" && run.input().captured(); }, "level 1 again");
}

SDL_Event mouseButton(float x, float y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<Sint32>(x);
  e.button.y = static_cast<Sint32>(y);
  return e;
}

// Dying while firing: the click that was meant for the game, and the pointer freed in the
// middle of the failed panel, press nothing; half a second on, a move and a click do.
TEST(DesktopMenuPath, TheFailedPanelIgnoresTheClickThatCameWithDeath) {
  DesktopRun run(kSource + "/content", "level1", DesktopSettings{}, nullptr);
  for (int i = 0; i < 120 && !run.input().captured(); ++i) run.frames();
  ASSERT_TRUE(run.input().captured());
  run.send(mouseButton(640, 360, true));  // firing
  run.engine().findComponent<game::FPSPlayer>()->ApplyDamage(1000);
  const engine::Object* failed = run.engine().findByPath("Canvas/LevelFailed");
  for (int i = 0; i < 300 && !(failed->activeInHierarchy() && !run.input().captured()); ++i)
    run.frames();
  ASSERT_FALSE(run.input().captured());
  const auto centreOf = [&run](const std::string& name) {
    for (const ButtonHit& b : run.ui().buttons)
      if (b.button && b.button->object().name() == name &&
          b.button->object().parent()->name() == "LevelFailed")
        return engine::Vec2{b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2};
    ADD_FAILURE() << "no " << name << " on the failed panel";
    return engine::Vec2{};
  };
  const engine::Vec2 home = centreOf("Home");
  run.send(mouseButton(640, 360, false));
  run.send(mouseButton(home.x, home.y, true));
  run.send(mouseButton(home.x, home.y, false));
  run.frames(40);
  EXPECT_TRUE(failed->activeInHierarchy()) << "the click in the first half second went through";
  EXPECT_EQ(run.visibleFocus(), "Restart");
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = static_cast<Sint32>(home.x);
  move.motion.y = static_cast<Sint32>(home.y);
  move.motion.xrel = 5;
  run.send(move);
  run.send(mouseButton(home.x, home.y, true));
  run.send(mouseButton(home.x, home.y, false));
  run.frames(2);
  // Home may have replaced the level, and the panel with it: the scene is asked first.
  const bool left = run.engine().activeSceneName() != "level1";
  EXPECT_TRUE(left || !failed->activeInHierarchy()) << "a click after the guard did nothing";
}

void keyPress(DesktopRun& run, SDL_Scancode code) {
  run.send(keyEvent(code, true));
  run.send(keyEvent(code, false));
  run.frames();
}

TEST(DesktopMenuPath, TheKeyboardAloneGoesFromTheHealthNoticeToLevelOneAndBack) {
  DesktopRun run(kSource + "/content", "", DesktopSettings{}, nullptr);
  walkTheMenuPath(run, [&run](In in) {
    static constexpr SDL_Scancode kKeys[] = {
        SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
        SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P};
    keyPress(run, kKeys[static_cast<int>(in)]);
  });
  EXPECT_EQ(run.input().device(), Device::Keyboard);
}

// Next on a won panel opens the level select on the card of the level after it, brought to the
// carousel's middle (level 5's card starts off the view), not on level 1.
TEST(DesktopMenuPath, NextOnAWonPanelFocusesTheLevelAfterIt) {
  for (const int level : {1, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    DesktopRun run(kSource + "/content", "level" + std::to_string(level), DesktopSettings{},
                   nullptr);
    engine::Engine& e = run.engine();
    for (int i = 0; i < 120 && !run.input().captured(); ++i) run.frames();
    engine::Object* won = e.findByPath("Canvas/LevelCleared");
    ASSERT_NE(won, nullptr);
    won->setActive(true);
    run.frames(40);  // past the click guard
    ASSERT_EQ(run.visibleFocus(), "Next");
    keyPress(run, SDL_SCANCODE_RETURN);
    for (int i = 0; i < 300 && e.activeSceneName() != "levelselect"; ++i) run.frames();
    ASSERT_EQ(e.activeSceneName(), "levelselect");
    run.frames(40);  // the carousel's glide
    EXPECT_EQ(run.visibleFocus(), "Level" + std::to_string(level + 1));
    const auto& focused = run.ui().buttons[static_cast<std::size_t>(run.input().focus().button())];
    ASSERT_GE(focused.scroll, 0);
    const ScreenRect& view = run.ui().scrolls[static_cast<std::size_t>(focused.scroll)].rect;
    EXPECT_NEAR(focused.rect.x + focused.rect.w / 2, view.x + view.w / 2, focused.rect.w / 4)
        << "the card is not in the carousel's middle";
  }
}

// The splash covers the main menu until its bar is full: the options button, part of the menu,
// neither shows nor takes the focus before then, however the arrows are pressed.
TEST(DesktopMenuPath, TheOptionsButtonWaitsForTheSplash) {
  DesktopRun run(kSource + "/content", "", DesktopSettings{}, nullptr);
  engine::Engine& e = run.engine();
  for (int i = 0; i < 900 && e.activeSceneName() != "start"; ++i) run.frames();
  const engine::Object* splash = e.findByPath("Canvas/Splash");
  ASSERT_NE(splash, nullptr);
  int splashFrames = 0;
  for (int i = 0; i < 900 && splash->activeInHierarchy(); ++i, ++splashFrames) {
    keyPress(run, i % 2 ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN);
    if (!splash->activeInHierarchy()) break;  // it went in this frame
    EXPECT_FALSE(run.input().entryShown()) << "frame " << i << " of the splash";
    EXPECT_FALSE(run.input().focus().onEntry()) << "frame " << i << " of the splash";
  }
  EXPECT_GT(splashFrames, 10) << "the splash was not seen";
  ASSERT_FALSE(splash->activeInHierarchy());
  run.frames();
  EXPECT_TRUE(run.input().entryShown());
}

// The back key is the keyboard taking over from the mouse: after a click opened the settings
// panel, each panel the key opens or leaves behind shows its safe choice lit (the quit question
// on No), not an unlit screen where Return does nothing.
TEST(DesktopMenuPath, TheBackKeyOnTheMainMenuAsksOnNo) {
  DesktopRun run(kSource + "/content", "", DesktopSettings{}, nullptr);
  engine::Engine& e = run.engine();
  for (int i = 0; i < 900 && !(e.activeSceneName() == "start" && !run.ui().buttons.empty()); ++i)
    run.frames();
  run.frames(40);
  ASSERT_EQ(run.visibleFocus(), "Play");
  // The settings panel opened with the mouse and closed with the back key, the pointer left
  // where it was: it then lies under the dialog's dimmer.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 640;
  move.motion.y = 340;
  move.motion.xrel = 5;
  run.send(move);
  run.send(mouseButton(640, 340, true));
  run.send(mouseButton(640, 340, false));
  run.frames(40);
  keyPress(run, SDL_SCANCODE_ESCAPE);
  run.frames(40);
  EXPECT_EQ(run.visibleFocus(), "Play");
  keyPress(run, SDL_SCANCODE_ESCAPE);
  run.frames(40);
  ASSERT_TRUE(exitDialogOpen(e));
  EXPECT_EQ(run.visibleFocus(), "No");
  // The question and its answers stand on a box of their own: the menu's labels beneath do not
  // read through between them.
  const std::vector<UiItem>& items = run.ui().items;
  const auto question = std::ranges::find_if(items, [](const UiItem& i) {
    return i.kind == UiKind::Text && i.text == "确定要退出游戏吗？";
  });
  ASSERT_NE(question, items.end());
  for (auto below = items.begin(); below != question; ++below) {
    if (below->kind != UiKind::Text || below->text.empty()) continue;
    const ScreenRect& r = below->rect;
    const ScreenRect& q = question->rect;
    if (r.x > q.x + q.w + 160 || q.x > r.x + r.w + 160 || r.y > q.y + 160 || q.y > r.y + r.h + 40)
      continue;  // clear of the dialog
    const bool covered = std::any_of(below + 1, question, [&r](const UiItem& i) {
      return i.kind == UiKind::Image && i.color.a > 0.95f && i.rect.x <= r.x && i.rect.y <= r.y &&
             i.rect.x + i.rect.w >= r.x + r.w && i.rect.y + i.rect.h >= r.y + r.h;
    });
    EXPECT_TRUE(covered) << '"' << below->text << "\" reads through the quit question";
  }
  keyPress(run, SDL_SCANCODE_ESCAPE);
  run.frames(40);
  EXPECT_FALSE(exitDialogOpen(e));
  EXPECT_EQ(run.visibleFocus(), "Play");
}

// A rewarded video takes every event while it plays: a pad player leaves it with B or Start as
// a keyboard player does with Escape, and a pad plugged in or pulled out meanwhile still counts.
TEST_F(GamepadTest, APadLeavesAVideoAndComesAndGoesUnderIt) {
  const ScreenRect close{1100, 20, 120, 40};
  const auto pad = [](SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
  };
  const auto key = [](SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
  };
  const struct {
    SDL_Event event;
    bool closes;
    const char* what;
  } cases[] = {
      {pad(SDL_CONTROLLER_BUTTON_B), true, "pad B"},
      {pad(SDL_CONTROLLER_BUTTON_START), true, "pad Start"},
      {pad(SDL_CONTROLLER_BUTTON_A), false, "pad A"},
      {key(SDLK_ESCAPE), true, "Escape"},
      {key(SDLK_RETURN), false, "Return"},
      {mouseButton(1150, 40, true), true, "a click on Close"},
      {mouseButton(640, 360, true), false, "a click beside it"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(closesVideo(c.event, close, pads.get()), c.closes) << c.what;

  // The video's loop: every event goes to it alone.
  const auto underTheVideo = [&] {
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e)) closesVideo(e, close, pads.get());
  };
  underTheVideo();
  ASSERT_EQ(pads->count(), 1);
  detach();
  underTheVideo();
  EXPECT_EQ(pads->count(), 0) << "a pad pulled out under the video is still held";
  attach();
  underTheVideo();
  EXPECT_EQ(pads->count(), 1) << "a pad plugged in under the video is never opened";
}

TEST_F(GamepadTest, ThePadAloneGoesFromTheHealthNoticeToLevelOneAndBack) {
  DesktopRun run(kSource + "/content", "", DesktopSettings{}, pads.get());
  walkTheMenuPath(run, [&](In in) {
    static constexpr SDL_GameControllerButton kButtons[] = {
        SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_START};
    // In play B is crouch: the pad pauses with Start there.
    press(run, in == In::Back && run.input().captured() ? SDL_CONTROLLER_BUTTON_START
                                                        : kButtons[static_cast<int>(in)]);
  });
  EXPECT_EQ(run.input().device(), Device::Pad) << "the help line would name keys";
}

}  // namespace
}  // namespace desktop
