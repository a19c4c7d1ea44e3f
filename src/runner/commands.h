#pragma once
// The runner's command table, open to extension: a module (the scripted host's commands, the
// Java host) registers its own scenario commands and engine set-up by calling registerCommand
// and registerEngineSetup, and the runner finds them by name. A registered command with a
// built-in's name replaces it.
//
//   runner::registerCommand("host", &hostCommand, runner::Setup::Yes);
//   runner::registerEngineSetup([](engine::Engine& e) { ... });
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runner/scenario.h"

namespace engine {
class Engine;
class Object;
class Component;
}  // namespace engine

namespace runner {

// Trace kinds the runner itself writes, named once here.
namespace runner_trace {
inline constexpr std::string_view kScenario = "scenario";  // {line, command}: each command line
inline constexpr std::string_view kAutoplay = "autoplay";  // {seconds, result}
// {attempt, result, won}: one go at the level by the person-model bot
inline constexpr std::string_view kPlaytestAttempt = "playtest.attempt";
// {won, seconds, deaths}: the whole play-test of the level
inline constexpr std::string_view kPlaytest = "playtest";
}  // namespace runner_trace

// What a command may reach while it runs.
class Context {
 public:
  virtual ~Context() = default;
  virtual engine::Engine& engine() = 0;
  virtual const Line& line() const = 0;
  virtual float frameTime() const = 0;
  virtual void stepFrames(long frames) = 0;
  // Trace position of a mark (`mark NAME`); fails for an unknown one.
  virtual std::size_t markPosition(std::string_view name) const = 0;
  virtual void setMark(const std::string& name) = 0;
  // A path written in the scenario, relative to the scenario's directory.
  virtual std::string scenarioRelative(const std::string& path) const = 0;
};

// Whether a command may run before the start scene loads (see "When the game starts").
enum class Setup { No, Yes };

using Handler = std::function<void(Context&, const Args&)>;
// Checks a command's words before anything runs; calls fail() when they are wrong.
using Checker = std::function<void(const Args&)>;

struct CommandDef {
  Handler run;
  Setup setup = Setup::No;
  Checker check;
};

// A command line that cannot run as written (exit status 2).
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// An expectation that did not hold (exit status 1).
class ExpectationFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message);
[[noreturn]] void expectFailed(const std::string& expected, const std::string& found);

void registerCommand(std::string name, Handler run, Setup setup = Setup::No, Checker check = {});
// A registered command first, then a built-in; null when neither exists.
const CommandDef* findCommand(std::string_view name);

// Runs on every engine the runner creates, after its own set-up and before the scene list is
// installed: install scripted services here.
void registerEngineSetup(std::function<void(engine::Engine&)> setup);
void runEngineSetups(engine::Engine& engine);

// The runner's own extensions, registered by the table itself before anything else:
// the `host` commands with the scripted host and trace-only analytics (host_commands.cpp), the
// `navmesh` commands (navigation_commands.cpp), the bot's `autoplay` (bot_commands.cpp) and the
// launch of the game's launch steps
// (launch_setup.cpp).
void registerHostCommands();
void registerNavigationCommands();
void registerBotCommands();
void registerLaunchSetup();

// ---- helpers for commands ----

// Fails unless there are between `min` and `max` words (max < 0: no limit).
void expectArgs(const Args& args, int min, int max, std::string_view usage);
// The object at a scene path (inactive ones too); fails when none is there.
engine::Object& objectAt(Context& ctx, const Token& path);
// The object's first component of a registered type; fails when it has none.
engine::Component& componentOf(engine::Object& o, std::string_view type);
long integerArg(const Token& t, std::string_view what);
double numberArg(const Token& t, std::string_view what);
// Like integerArg and numberArg, for values the game keeps as int or float: a word outside
// that range fails, naming it.
int intArg(const Token& t, std::string_view what);
float floatArg(const Token& t, std::string_view what);
bool boolArg(const Token& t, std::string_view what);

// Built-in commands (runner_commands.cpp, expectations.cpp).
const CommandDef* builtinCommand(std::string_view name);
const CommandDef& expectCommand();

}  // namespace runner
