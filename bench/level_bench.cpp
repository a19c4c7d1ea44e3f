// One headless frame of each shipped level, entered as a player enters it (launch, main menu,
// level select, and the hint panel where the level has one), beside the frame of an empty
// scene: what the runner costs per frame with the level's characters, scripts and physics.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "runner/runner.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;

constexpr int kLastHintedLevel = 5;  // later levels load at once, with no hint panel

// A scenario that enters level `n` with its key stored.
std::string entryScenario(int n) {
  const fs::path file =
      fs::temp_directory_path() / ("campaign_level_bench_" + std::to_string(n) + ".scn");
  std::ofstream out(file);
  out << "prefs set level" << n << " " << n << "\n"
      << "seconds 4\nclick Canvas/Menu/StartPanel/Play\nseconds 1\n"
      << "click Canvas/LevelSelect/Levels/Row/Level" << n << "\nseconds 1\n";
  if (n <= kLastHintedLevel) out << "click Canvas/HintPanel/Continue\nseconds 1\n";
  out << "seconds 1\nexpect scene level" << n << "\n";
  return file.string();
}

void BM_EmptySceneFrame(benchmark::State& state) {
  engine::Engine e;
  e.trace().setKeeping(false);
  e.addScene("empty", [](engine::Engine&) {});
  e.loadSceneNow("empty");
  for (auto _ : state) e.step(kFrame);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptySceneFrame);

void BM_LevelFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runner::Options o;
  o.content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  o.scenario = entryScenario(n);
  runner::Runner r(o);
  const runner::Result result = r.run();
  if (result.exitCode != 0) {
    state.SkipWithError(result.message.c_str());
    return;
  }
  engine::Engine& e = r.engine();
  e.trace().setKeeping(false);
  for (auto _ : state) e.step(kFrame);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["objects"] = static_cast<double>(e.roots().size());
}
BENCHMARK(BM_LevelFrame)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

}  // namespace
