#pragma once
// The game as the desktop runs it: an engine on the content folder with the scene list
// installed, the desktop's own host activity, shell and ad service and the file-writing
// analytics logger as services, and a preferences file in the user's data directory so progress
// persists between runs.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "desktop_host.h"
#include "desktop_services.h"
#include "platform/engine/engine.h"

namespace desktop {

struct SessionOptions {
  std::string content = "content";
  std::string scene;      // start scene; empty: the first in the list
  std::string prefsFile;  // empty: defaultPrefsFile()
  bool android = false;   // play as the phone build: the bridge asks the host
  std::uint64_t seed = 1;
  int width = 1280, height = 720;
  bool opensPages = true;  // pages the game opens go to the browser (not in a timed run)
  // Where the game's info lines go (the run's log file); warnings and errors also go to
  // standard error.
  std::function<void(std::string_view)> infoLines;
};

// $XDG_DATA_HOME/campaign/prefs.db, else ~/.local/share/campaign/prefs.db, else a relative
// campaign/prefs.db.
std::filesystem::path defaultPrefsFile();

class Session {
 public:
  // Throws std::runtime_error with a message for people when the game cannot start.
  explicit Session(const SessionOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Engine& engine() { return *engine_; }
  DesktopHost& host() { return *host_; }
  const DesktopAds& ads() const { return *ads_; }
  // Set when the host was told to exit (the phone build's exit flow).
  bool hostExited() const { return host_->exited(); }

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<DesktopHost> host_;
  std::shared_ptr<DesktopAds> ads_;
};

}  // namespace desktop
