#pragma once
// The headless runner behind `campaign-run`: builds an engine on a content folder, starts the
// game, plays a scenario against it (docs/scenario-format.md) and keeps the trace.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/trace.h"
#include "runner/commands.h"

namespace runner {

// The frame times a run may step by: shorter ones round to nothing in the engine's float clock,
// or take ages to play a second; longer ones are not frames.
inline constexpr double kShortestFrame = 1e-4;
inline constexpr double kLongestFrame = 1;
inline constexpr const char* kFrameTimeRange = "a number of seconds from 0.0001 to 1";

struct Options {
  std::string content = "content";
  std::string scene;     // start scene; empty: the first in the list
  std::string scenario;  // empty: run `frames` frames
  // A scenario given as text in place of a file (the play-test writes its own); named
  // `scenario` in messages when that is set.
  std::string scenarioText;
  std::string trace;  // JSON-lines file; empty: none
  double frameTime = 1.0 / 60.0;
  std::uint64_t seed = 1;
  std::string prefs;  // preferences file to start from; empty: an empty store
  long frames = 600;
};

struct Result {
  int exitCode = 0;     // 0 passed, 1 an expectation failed, 2 could not run
  std::string message;  // why it did not pass
  long expectations = 0;
  long commands = 0;
};

class Runner : public Context {
 public:
  explicit Runner(Options options);
  ~Runner() override;

  // Runs to the end or to the first failure. Never throws.
  Result run();
  // The outcome and what happened, for people; `withCounts` adds the clocks and the trace's
  // record counts by kind, for developers.
  std::string summary(const Result& result, bool withCounts = true) const;
  // Null until run() has built the engine.
  engine::Engine* engineOrNull() const { return engine_.get(); }

  // Context
  engine::Engine& engine() override { return *engine_; }
  const Line& line() const override { return *line_; }
  float frameTime() const override { return static_cast<float>(options_.frameTime); }
  void stepFrames(long frames) override;
  std::size_t markPosition(std::string_view name) const override;
  void setMark(const std::string& name) override;
  std::string scenarioRelative(const std::string& path) const override;

 private:
  Scenario readScenario() const;
  void checkCommands(const Scenario& s) const;
  void applyDirectives(const Scenario& s);
  void buildEngine();
  void loadPrefsFile(const std::string& file);
  void startGame();
  void play(const Scenario& s, Result& result);

  Options options_;
  std::string scenarioDir_;
  std::unique_ptr<engine::Engine> engine_;
  std::ofstream traceOut_;
  std::map<std::string, std::size_t, std::less<>> marks_;
  const Line* line_ = nullptr;
  bool started_ = false;
};

// One trace record as a JSON line: frame, clocks, kind, then its own fields in order.
std::string traceLine(const engine::TraceRecord& r);

}  // namespace runner
