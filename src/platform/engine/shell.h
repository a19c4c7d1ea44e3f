#pragma once
// The program around the game, as the game asks things of it: open a page (a store page, the
// privacy policy) in the browser or store, and quit. Engine::openUrl and Engine::quit hand their
// requests to the engine's shell. The engine starts with a RecordingShell, which writes them to
// the trace (the runner and tests); a front-end installs its own with Engine::setShell.
#include <string_view>

namespace engine {

class Engine;

class Shell {
 public:
  virtual ~Shell() = default;
  virtual void openUrl(std::string_view url) = 0;
  // The engine has flushed the preferences and set quitRequested() before this is called.
  virtual void quit() = 0;
};

// Trace kinds written by RecordingShell, named once here.
namespace shell_trace {
inline constexpr std::string_view kOpenUrl = "open_url";  // {url}
inline constexpr std::string_view kQuit = "quit";         // {}
}  // namespace shell_trace

class RecordingShell : public Shell {
 public:
  explicit RecordingShell(Engine& e) : engine_(e) {}
  void openUrl(std::string_view url) override;
  void quit() override;

 private:
  Engine& engine_;
};

}  // namespace engine
