// campaign: the game in a desktop window. See docs/desktop.md.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string_view>

#include "audio/audio_cli.h"
#include "cli_checks.h"
#include "dev_overlay.h"
#include "display_controls.h"
#include "frame_timing.h"
#include "game/registration.h"
#include "gamepad.h"
#include "input_mapping.h"
#include "install_paths.h"
#include "options_view.h"
#include "platform/engine/type_registry.h"
#include "renderer.h"
#include "run_log.h"
#include "session.h"
#include "settings_apply.h"
#include "ui_layout.h"

namespace {

struct Options {
  desktop::SessionOptions session;
  desktop::DesktopAudioOptions audio;
  long frames = 0;  // 0: until the window closes
  std::string screenshot;
  std::string settingsFile;  // empty: defaultSettingsFile()
  bool sizeGiven = false;    // --width or --height: that size, windowed, for this run
  bool hrtfGiven = false;    // --hrtf: over the settings' choice, for this run
  std::string timedemo;      // a scene to time, frames uncapped
  bool vsync = true;
  bool glDebug = false;
  bool showAdverts = false;
  std::string uiReport;  // with --frames: what the last frame's UI drew, as JSON  // draw where the
                         // phone's banner would be (a developer's look)
  std::optional<float> renderScale;  // --render-scale: over the settings' for this run
  desktop::DisplaySettings display;
};

// Serves both as the fixed time step of a timed run and as the time budget a paced frame sleeps
// out.
constexpr double kFrameTarget = 1.0 / 60;
constexpr double kLongestStep = 0.1;  // a stall (a drag of the window) is not a leap in time

// Closes SDL down on every way out of play(). It must be built only after SDL_Init succeeds, and
// before whatever uses the window, so that those are destroyed first.
struct Window {
  SDL_Window* handle = nullptr;
  ~Window() {
    if (handle) SDL_DestroyWindow(handle);
    SDL_Quit();
  }
};

// Whether the renderer's vsync already holds frames to about 60 a second.
bool vsyncPacesTo60(const desktop::Renderer& r, SDL_Window* w) {
  // A refresh rate of 0 means SDL does not know it, so that counts as not pacing. A 60 Hz display
  // with vsync gives true; at 144 Hz the answer is false and run() sleeps instead.
  SDL_DisplayMode mode{};
  return r.vsync() && SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate > 0 &&
         mode.refresh_rate <= 61;
}

class Game {
 public:
  Game(const Options& o, desktop::Session& s, SDL_Window* w, desktop::Renderer& r,
       desktop::DesktopAudio* audio, desktop::SettingsFile& settings)
      : options_(o),
        session_(s),
        window_(w),
        renderer_(r),
        audio_(audio),
        settings_(settings),
        live_(settings.settings()),
        menu_(settings.settings(), desktop::displayModes(w)),
        pads_(settings.file().parent_path() / "gamecontrollerdb.txt"),
        input_(live_, menu_, pads_.ready() ? &pads_ : nullptr),
        display_(o.display),
        overlay_(w, r.context(), r.text().coversChinese() ? r.text().fontFile() : std::string()) {
    display_.setRenderScale(o.renderScale.value_or(live_.video.renderScale));
  }

  // A timed run writes its screenshot however it ends: after its last frame, or when the game
  // quits or the window closes first.
  // A message for the player across the top of the window for a few seconds.
  void notice(std::string text) {
    // A new notice replaces the one showing and restarts its 8 seconds, which run() counts down by
    // each frame's time step.
    notice_ = std::move(text);
    noticeLeft_ = 8;
  }

  int run() {
    const bool timed = options_.frames > 0;
    const bool demo = !options_.timedemo.empty();
    const bool paced = !demo && !vsyncPacesTo60(renderer_, window_);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool drawn = false;  // the back buffer holds the latest frame
    double lastMs = 0;   // the last whole frame
    for (long frame = 0; pollEvents() && !stopping(); ++frame) {
      const Uint64 start = SDL_GetPerformanceCounter();
      const double dt =
          timed ? kFrameTarget
                : std::clamp(static_cast<double>(start - last) / frequency, 0.0, kLongestStep);
      last = start;
      fps_.frame(dt);
      noticeLeft_ -= dt;
      step(static_cast<float>(dt));
      draw();
      drawn = true;
      // Before the frame is shown (a screenshot reads the back buffer); the counters run on
      // whole frames, drawing and showing.
      display_.afterDraw(renderer_, lastMs);
      auto elapsed = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency * 1000;
      };
      if (stopping() || (timed && frame + 1 >= options_.frames)) {
        if (demo) {
          renderer_.finish();
          stats_.add(elapsed());
        }
        break;
      }
      renderer_.present();
      drawn = false;
      lastMs = elapsed();
      recent_.add(lastMs);
      if (recent_.count() > 240) recent_ = trimmed(recent_);
      if (demo) stats_.add(lastMs);
      // A time demo times play, not a level's briefing over a frozen world: a second in it
      // presses Return as a player would.
      if (demo && (frame == 59 || frame == 60)) pushKey(SDL_SCANCODE_RETURN, frame == 59);
      if (paced) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < kFrameTarget) SDL_Delay(static_cast<Uint32>((kFrameTarget - spent) * 1000));
      }
    }
    if (demo) std::cout << stats_.timedemoLine(options_.timedemo) << std::endl;
    if (options_.glDebug && !renderer_.errors().errors().empty()) {
      for (const std::string& e : renderer_.errors().errors())
        std::cerr << "campaign: " << e << "\n";
      return 3;
    }
    if (!timed) return 0;
    if (!drawn) draw();
    writeUiReport();
    return writeScreenshot();
  }

 private:
  bool pollEvents() {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      // The display keys (full screen, screenshot) work over a video too.
      if (e.type == SDL_QUIT)
        open = false;
      else if (display_.handle(e))
        displayKeys();
      else if (session_.host().videoShowing()) {
        if (desktop::closesVideo(e, videoClose_, pads_.ready() ? &pads_ : nullptr))
          session_.host().closeVideo();
      } else if (overlay_.handle(e, display_.overlayWanted()))
        continue;
      else if (!pads_.handle(e))
        input_.handle(e, session_.engine(), ui_, optionsFrame_);
    }
    return open;
  }

  static void pushKey(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
  }

  bool stopping() { return session_.engine().quitRequested() || session_.hostExited(); }

  void step(float dt) {
    engine::Engine& e = session_.engine();
    int w = 0, h = 0;
    renderer_.outputSize(w, h);
    e.setScreenSize(w, h);
    input_.beforeStep(e, window_, dt);
    e.step(dt);
    session_.host().update();
    keepControlTexts();
    if (audio_) audio_->afterFrame(dt);
    applySettings();
  }

  // The help line and the tips name the keys the player has bound, or the pad's buttons.
  // The phone build (--android) keeps the phone's wording.
  void keepControlTexts() {
    if (options_.session.android) return;
    const desktop::Device device = input_.device();
    if (textsDevice_ == device && textsKeys_ == live_.controls.keys) return;
    textsDevice_ = device;
    textsKeys_ = live_.controls.keys;
    desktop::applyControlTexts(session_.engine(), textsKeys_, device);
  }

  // F11 and F2 change the settings for this run, as the options would, without writing them.
  void displayKeys() {
    // Copied before the toggles so that applyVideo() can compare old and new.
    const desktop::VideoSettings was = live_.video;
    if (display_.takeFullscreenToggle()) live_.video.fullscreen = !live_.video.fullscreen;
    if (display_.takeFpsToggle()) live_.video.showFps = !live_.video.showFps;
    desktop::applyVideo(window_, live_.video, was);
  }

  // A change made in the options takes effect at once and is written to the file.
  void applySettings() {
    desktop::keepLanguage(session_.engine(), live_.language);
    if (!menu_.takeChanged()) return;
    const desktop::DesktopSettings was = live_;
    live_ = menu_.settings();
    desktop::applyVideo(window_, live_.video, was.video);
    if (live_.video.renderScale != was.video.renderScale)
      display_.setRenderScale(live_.video.renderScale);
    if (audio_) audio_->output().setVolumes(live_.sound);
    if (audio_ && live_.hrtf != was.hrtf) audio_->output().setHrtf(live_.hrtf);
    session_.host().answers().channel = std::string(desktop::channelFor(live_.language));
    std::string error;
    if (!settings_.update(live_, error)) std::cerr << "campaign: " << error << "\n";
  }

  void draw() {
    const engine::Engine& e = session_.engine();
    int w = 0, h = 0;
    renderer_.outputSize(w, h);
    ui_ = desktop::layoutUi(e, w, h, [this](const std::string& text, float px) {
      return renderer_.text().measure(text, px);
    });
    input_.afterLayout(e, ui_);
    addDesktopUi();
    addHostUi();
    renderer_.settings().brightness = live_.video.brightness;
    renderer_.draw(e, ui_, {input_.hoveredButton(ui_), input_.leftHeld()});
    if (display_.overlayWanted()) overlay_.draw(e, recent_);
  }

  // The last half of the recent frame times, for the overlay's graph.
  static desktop::FrameStats trimmed(const desktop::FrameStats& s) {
    desktop::FrameStats out;
    for (std::size_t i = s.count() / 2; i < s.count(); ++i) out.add(s.times()[i]);
    return out;
  }

  // The host's rewarded video, its tips and the banner the game asked for, over everything.
  void addHostUi() {
    const desktop::CanvasMapping& m = ui_.mapping;
    const bool english = live_.language == desktop::Language::English;
    const float width = m.scale * desktop::CanvasMapping::kWidth;
    const auto text = [this](desktop::ScreenRect r, std::string s, float px) {
      desktop::UiItem t;
      t.kind = desktop::UiKind::Text;
      t.rect = r;
      t.text = std::move(s);
      t.fontPx = px;
      t.color = {1, 1, 1, 1};
      ui_.items.push_back(t);
    };
    // A player sees no advert strip; the service still records every request.
    if (const auto banner = session_.ads().banner(); banner && options_.showAdverts) {
      desktop::UiItem b;
      int w = 0, h = 0;
      renderer_.outputSize(w, h);
      b.rect = desktop::bannerRect(w, h);
      b.color = {0.1f, 0.1f, 0.12f, 0.85f};
      ui_.items.push_back(b);
      text(b.rect, (english ? "Advert " : "广告 ") + std::to_string(*banner), 16 * m.scale);
    }
    if (const std::string tip = session_.host().tip(); !tip.empty())
      text({m.centreX - width / 2, m.centreY - 240 * m.scale, width, 36 * m.scale}, tip,
           22 * m.scale);
    if (const std::string gave = session_.host().gave(english); !gave.empty()) {
      desktop::UiItem band;
      // Below the middle, between a menu's cards and its bottom row.
      band.rect = {m.centreX - 300 * m.scale, m.centreY + 205 * m.scale, 600 * m.scale,
                   44 * m.scale};
      band.color = {0.05f, 0.06f, 0.09f, 0.85f};
      ui_.items.push_back(band);
      text(band.rect, gave, 24 * m.scale);
    }
    videoClose_ = {};
    if (!session_.host().videoShowing()) return;
    int w = 0, h = 0;
    renderer_.outputSize(w, h);
    desktop::UiItem shade;
    shade.rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    shade.color = {0, 0, 0, 0.92f};
    ui_.items.push_back(shade);
    const int left = static_cast<int>(std::ceil(session_.host().videoSecondsLeft()));
    text({0, h / 2.0f - 60 * m.scale, static_cast<float>(w), 48 * m.scale},
         english ? "Rewarded video" : "奖励视频", 36 * m.scale);
    text({0, h / 2.0f, static_cast<float>(w), 36 * m.scale},
         english ? "The reward comes in " + std::to_string(left) + " s"
                 : std::to_string(left) + " 秒后获得奖励",
         24 * m.scale);
    videoClose_ = {w - 160 * m.scale, 24 * m.scale, 136 * m.scale, 48 * m.scale};
    desktop::UiItem close;
    close.rect = videoClose_;
    close.color = {1, 1, 1, 1};
    close.sprite = "ui/button_normal";  // the game's button skin
    ui_.items.push_back(close);
    text(videoClose_, english ? "Close" : "关闭", 22 * m.scale);
  }

  // The options screen, its button, the keyboard or gamepad focus and the frame counter go
  // over the game's UI.
  void addDesktopUi() {
    if (noticeLeft_ > 0) {
      desktop::UiItem t;
      t.kind = desktop::UiKind::Text;
      // Low in the middle, where no HUD readout or level title lies.
      t.rect = desktop::noticeRect(ui_.mapping);
      t.text = notice_;
      t.fontPx = 20 * ui_.mapping.scale;
      t.color = {1, 0.85f, 0.4f, 1};
      ui_.items.push_back(t);
    }
    // A focused scene button shows lit by its own skin, as the pointer lights it: no ring.
    if (input_.entryShown())
      desktop::drawOptionsEntry(ui_.items, *input_.entry(), ui_.mapping.scale, live_.language,
                                input_.focus().onEntry() && input_.focus().visible(),
                                input_.entryLit());
    optionsFrame_ =
        menu_.isOpen() ? desktop::layoutOptions(menu_, ui_.mapping) : desktop::OptionsFrame{};
    ui_.items.insert(ui_.items.end(), optionsFrame_.items.begin(), optionsFrame_.items.end());
    if (live_.video.showFps) {
      desktop::UiItem t;
      t.kind = desktop::UiKind::Text;
      t.rect = desktop::fpsRect(ui_.mapping);
      t.text = fps_.text();
      t.fontPx = 18;
      t.color = {1, 0.85f, 0.4f, 1};
      ui_.items.push_back(t);
    }
  }

  // The last frame's UI for a test to read: its texts and how many outlines were drawn.
  void writeUiReport() const {
    if (options_.uiReport.empty()) return;
    nlohmann::json texts = nlohmann::json::array();
    for (const desktop::UiItem& i : ui_.items)
      if (i.kind == desktop::UiKind::Text) texts.push_back(i.text);
    const nlohmann::json report{{"outlines", renderer_.outlinesDrawn()}, {"texts", texts}};
    std::string error;
    if (!desktop::writeFileAtomically(options_.uiReport, report.dump(1), error))
      std::cerr << "campaign: " << error << "\n";
  }

  int writeScreenshot() {
    if (options_.screenshot.empty()) return 0;
    std::string error;
    if (renderer_.saveScreenshot(options_.screenshot, error)) return 0;
    std::cerr << "campaign: cannot write " << options_.screenshot << ": " << error << "\n";
    return 1;
  }

  const Options& options_;
  desktop::Session& session_;
  SDL_Window* window_;
  desktop::Renderer& renderer_;
  desktop::DesktopAudio* audio_;
  desktop::SettingsFile& settings_;
  desktop::DesktopSettings live_;  // what applies now; the options edit a copy
  desktop::OptionsModel menu_;
  desktop::Gamepads pads_;
  desktop::InputMapper input_;
  desktop::FpsCounter fps_;
  std::string notice_;
  double noticeLeft_ = 0;
  desktop::OptionsFrame optionsFrame_;
  desktop::UiFrame ui_;
  desktop::ScreenRect videoClose_;
  desktop::DisplayControls display_;
  desktop::DevOverlay overlay_;
  desktop::FrameStats stats_, recent_;
  std::optional<desktop::Device> textsDevice_;
  desktop::KeyBindings textsKeys_{};
};

// SDL falls back to drawing off screen where it finds no display, which would run unseen until
// killed; a driver asked for by name (a test's "offscreen") is left to SDL.
constexpr const char* kNoDisplay =
    "campaign: no display found (DISPLAY and WAYLAND_DISPLAY are unset); campaign-run --demo "
    "plays the game without one";

bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

void setWindowIcon(SDL_Window* window, const std::string& content) {
  const std::string file = content + "/resources/icons/campaign-64.png";
  if (SDL_Surface* icon = IMG_Load(file.c_str())) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  } else {
    std::cerr << "campaign: no window icon: " << file << ": " << IMG_GetError() << "\n";
  }
}

// In a sanitizer build the leak check runs after the GL driver has unloaded its modules, so
// what they keep for the process's life shows with no module to name and could not be told from
// a leak of ours. Kept loaded, their frames carry their names and app/desktop/tests/lsan.supp
// can name them alone.
void keepDriverModulesForLeakReports() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("_dri.so") != std::string_view::npos ||
            name.find("libgallium") != std::string_view::npos ||
            name.find("libGLX_mesa") != std::string_view::npos)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

int play(Options o) {
  desktop::SettingsFile settings(o.settingsFile.empty() ? desktop::defaultSettingsFile()
                                                        : std::filesystem::path(o.settingsFile));
  const std::vector<std::string> trouble = settings.load();
  for (const std::string& m : trouble) std::cerr << "campaign: " << m << "\n";
  const desktop::DesktopSettings& chosen = settings.settings();
  // The size given on the command line wins over the stored one for this run.
  if (!o.sizeGiven) {
    o.session.width = chosen.video.width;
    o.session.height = chosen.video.height;
  }
  // Pages the game opens (store, privacy policy) go to the desktop's browser, except in a timed
  // run, which is a test.
  o.session.opensPages = o.frames == 0;
  desktop::Session session(o.session);
  session.host().answers().channel = std::string(desktop::channelFor(chosen.language));
  SDL_SetMainReady();
  if (!displayNamed()) {
    std::cerr << kNoDisplay << "\n";
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "campaign: no display: " << SDL_GetError() << "\n";
    return 2;
  }
  Window window;
  desktop::Renderer::requestContext(o.glDebug);
  window.handle = SDL_CreateWindow("Campaign", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.session.width, o.session.height,
                                   (o.sizeGiven ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE)
                                                : desktop::windowFlags(chosen.video)) |
                                       desktop::Renderer::kWindowFlags);
  if (!window.handle) {
    std::cerr << "campaign: cannot open a window: " << SDL_GetError() << "\n";
    return 2;
  }
  setWindowIcon(window.handle, o.session.content);
  // Timed runs are tests and time demos: never held to the display.
  desktop::Renderer renderer(
      window.handle,
      {o.session.content, o.vsync && chosen.video.vsync && o.frames == 0, o.glDebug});
  keepDriverModulesForLeakReports();
  if (!renderer.text().coversChinese())
    std::cerr << "campaign: " << renderer.text().fontFile()
              << " has no Chinese glyphs; install fonts-wqy-microhei\n";
  o.audio.settingsFile = settings.file();
  if (!o.hrtfGiven) o.audio.hrtf = chosen.hrtf;
  auto audio = desktop::DesktopAudio::start(session.engine(), o.session.content, o.audio);
  Game game(o, session, window.handle, renderer, audio.get(), settings);
  if (!trouble.empty())
    game.notice(settings.settings().language == desktop::Language::English
                    ? "The settings file had errors; defaults are used where it did"
                    : "设置文件有误，有误之处已恢复默认值");
  const int code = game.run();
  return audio && !audio->finish() ? 1 : code;
}

// The run's log and crash report go to the state folder, kept to the last few runs.
constexpr int kLogsKept = 5;

std::unique_ptr<app::RunLog> startRunLog(Options& o) {
  std::string error;
  auto log = app::RunLog::open(app::stateFolder(), "campaign", kLogsKept, error);
  if (!log) {
    std::cerr << "campaign: " << error << "\n";
    return nullptr;
  }
  std::filesystem::path crash = log->file();
  app::installCrashHandler(crash.replace_extension(".crash.txt"));
  o.session.infoLines = [raw = log.get()](std::string_view line) { raw->write(line); };
  return log;
}

}  // namespace

int main(int argc, char** argv) {
  // The GL driver allocates and frees large vertex buffers on every draw. glibc would hand the
  // top of the heap back to the kernel after each and fault it in afresh on the next (dozens of
  // brk calls and thousands of page faults a frame): keep freed memory for reuse instead.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  game::registerGame(engine::TypeRegistry::instance());
  Options o;
  CLI::App app{
      "campaign: a first-person shooter campaign of ten levels, in a window.\n"
      "The keys, the pad and where saves go are in campaign(6)."};
  app.set_version_flag("--version", std::string("campaign ") + app::version());
  app.add_option("--content", o.session.content,
                 "the game's data folder, holding scenes.json\n(default: installed beside the "
                 "program, or the\n"
                 "checkout's content folder)")
      ->option_text("DIR")
      ->check(cli_checks::notEmpty("a folder"));
  app.add_option("--scene", o.session.scene,
                 "open this scene at once, skipping the menus\n"
                 "(default: the launch notice, then the main menu)")
      ->option_text("NAME")
      ->check(cli_checks::notEmpty("a scene name"));
  app.add_option("--prefs", o.session.prefsFile,
                 "the progress file\n(default: " + desktop::defaultPrefsFile().string() + ")")
      ->option_text("FILE")
      ->check(cli_checks::notEmpty("a file name"));
  app.add_option("--settings", o.settingsFile,
                 "the settings file\n(default: " + desktop::defaultSettingsFile().string() + ")")
      ->option_text("FILE")
      ->check(cli_checks::notEmpty("a file name"));
  app.add_option("--width", o.session.width,
                 "window width, 320 to 7680, windowed\n(default: the settings')")
      ->option_text("PIXELS")
      ->check(CLI::Range(320, 7680));
  app.add_option("--height", o.session.height,
                 "window height, 200 to 4320, windowed\n(default: the settings')")
      ->option_text("PIXELS")
      ->check(CLI::Range(200, 4320));
  app.add_flag("--android", o.session.android,
               "play as the phone build does: the game asks\nthe host for its answers");
  std::optional<std::uint64_t> seed;
  app.add_option("--seed", seed,
                 "the random seed, a whole number 0 or more\n"
                 "(default: a new one each run, 1 in a timed run)")
      ->option_text("N")
      ->check(cli_checks::wholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max(),
                                                     "a whole number from 0 to 2^64 - 1"));
  app.add_option("--frames", o.frames, "run this many frames of 1/60 s, then exit")
      ->option_text("N")
      ->check(cli_checks::wholeNumber<long>(1, std::numeric_limits<long>::max(),
                                            "a whole number of frames, 1 or more"));
  app.add_option("--screenshot", o.screenshot,
                 "with --frames: after the last frame, write the\n"
                 "window to this PNG file (BMP if named .bmp)")
      ->option_text("FILE")
      ->needs(app.get_option("--frames"))
      ->check(cli_checks::notEmpty("a file name"));
  app.add_option("--timedemo", o.timedemo,
                 "with --frames: open this scene, draw the frames\n"
                 "as fast as it can and print their times")
      ->option_text("SCENE")
      ->needs(app.get_option("--frames"))
      ->excludes(app.get_option("--scene"));
  app.add_option("--render-scale", o.renderScale,
                 "the share of the resolution the 3D view draws\n"
                 "at, 0.25 to 2, or 0 for automatic (default: the\n"
                 "settings', 1 in a timed run)")
      ->option_text("SHARE")
      ->check(cli_checks::numberIn(0.25, 2, "0 (automatic) or a share from 0.25 to 2", true, true));
  app.add_option("--target-fps", o.display.targetFps,
                 "the frame rate the automatic render scale\nholds, 10 to 500 (default: 60)")
      ->option_text("FPS")
      ->check(cli_checks::numberIn(10, 500, "a frame rate from 10 to 500"));
  app.add_flag_callback(
      "--no-vsync", [&o] { o.vsync = false; }, "do not wait for the display between frames");
  app.add_flag("--gl-debug", o.glDebug, "collect GL errors; exit with status 3 if any");
  app.add_option("--ui-report", o.uiReport,
                 "after the last frame, write the texts and outlines the UI drew as JSON")
      ->needs(app.get_option("--frames"));
  app.add_flag("--show-adverts", o.showAdverts,
               "draw a placeholder where the phone build shows its banner advert");
  desktop::addAudioOptions(app, o.audio);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (app.count("--content") == 0 && !app::useContentBesideProgram(o.session.content, "campaign"))
    return 2;
  o.sizeGiven = app.count("--width") + app.count("--height") > 0;
  o.hrtfGiven = app.count("--hrtf") > 0;
  o.session.seed = seed.value_or(o.frames > 0 ? 1 : std::random_device{}());
  if (!o.timedemo.empty()) o.session.scene = o.timedemo;
  if (o.frames > 0 && !o.renderScale) o.renderScale = 1.0f;  // tests see whole pixels
  o.display.screenshotDir = desktop::defaultPrefsFile().parent_path() / "screenshots";
  const auto log = startRunLog(o);
  try {
    return play(o);
  } catch (const std::exception& e) {
    std::cerr << "campaign: " << e.what() << "\n";
    return 2;
  }
}
