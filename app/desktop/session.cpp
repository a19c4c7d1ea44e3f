#include "session.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene_loader.h"

namespace desktop {
namespace {

// Enough of the debug log for the developer overlay; a long session logs far more.
constexpr std::size_t kLogLines = 2000;

}  // namespace

std::filesystem::path defaultPrefsFile() {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "campaign" / "prefs.db";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "campaign" / "prefs.db";
  return fs::path("campaign") / "prefs.db";
}

Session::Session(const SessionOptions& o) {
  engine::EngineSettings settings;
  settings.platform =
      o.android ? engine::RuntimePlatform::Android : engine::RuntimePlatform::Desktop;
  settings.contentRoot = o.content;
  settings.prefsPath = o.prefsFile.empty() ? defaultPrefsFile().string() : o.prefsFile;
  settings.seed = o.seed;
  settings.screenWidth = o.width;
  settings.screenHeight = o.height;
  // A launch of the game runs the launch steps, as on the device; a scene named on the command
  // line (a designer opening a level) is opened directly instead.
  const bool direct = !o.scene.empty();
  settings.launchSteps = !direct;
  engine_ = std::make_unique<engine::Engine>(settings);
  engine::Engine& e = *engine_;
  // A player build keeps no trace history and only the recent log; warnings and errors go to
  // standard error as they come, info lines to the run's log where there is one.
  e.trace().setKeeping(false);
  e.setLogLimit(kLogLines);
  e.setLogSink([info = o.infoLines](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Warning) std::cerr << "warning: " << line << "\n";
    if (level == engine::LogLevel::Error) std::cerr << "error: " << line << "\n";
    if (level == engine::LogLevel::Info && info) info(line);
  });
  if (!e.prefs().isOpen())
    std::cerr << "campaign: preferences not saved: " << e.prefs().lastError() << "\n";

  host_ = std::make_shared<DesktopHost>(e);
  e.setService<host::HostActivity>(host_);
  e.setService<host::RewardedVideoPlayer>(host_);
  e.setShell(std::make_shared<DesktopShell>(o.opensPages));
  ads_ = std::make_shared<DesktopAds>();
  e.setService<ads::AdService>(ads_);
  e.setService(std::make_shared<analytics::Logger>(e, analytics::Logger::defaultFile("campaign")));

  try {
    engine::installSceneList(e, o.content);
  } catch (const engine::SceneError& err) {
    throw std::runtime_error(err.what());
  }
  if (e.sceneCount() == 0) throw std::runtime_error(o.content + "/scenes.json lists no scene");
  const std::string scene = o.scene.empty() ? e.sceneName(0) : o.scene;
  if (e.sceneIndex(scene) < 0)
    throw std::runtime_error("no scene \"" + scene + "\" in " + o.content);
  // The run's persistent objects (the host bridge, the reward controller and node) come with
  // the launch scene: it is loaded first and replaced at once, before any of it starts.
  if (direct && scene != e.sceneName(0) && !e.loadSceneNow(e.sceneName(0)))
    throw std::runtime_error(e.logLines().empty() ? "the launch scene did not load"
                                                  : e.logLines().back());
  if (!e.loadSceneNow(scene))
    throw std::runtime_error(e.logLines().empty() ? "the scene did not load" : e.logLines().back());
}

Session::~Session() {
  if (engine_) engine_->prefs().flush();
}

}  // namespace desktop
