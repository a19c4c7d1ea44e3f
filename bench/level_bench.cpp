// One headless frame of each shipped level, entered as a player enters it (launch, main menu,
// level select, and the hint panel where the level has one), beside the frame of an empty
// scene: what the runner costs per frame with the level's characters, scripts and physics. And
// each level played by the bot, with its heap allocations per frame counted at malloc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/character_kit/bot.h"
#include "platform/character_kit/input_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/button.h"
#include "runner/runner.h"
#include "support/malloc_counter.h"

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

// Enters level `n` as a player does; false, with the reason, when it does not get there. A
// briefing the level opens with is closed, as the player closes it.
bool enterLevel(benchmark::State& state, runner::Runner& r) {
  const runner::Result result = r.run();
  if (result.exitCode != 0) {
    state.SkipWithError(result.message.c_str());
    return false;
  }
  engine::Engine& e = r.engine();
  if (engine::Object* ok = e.findByPath("Canvas/Brief/OK"); ok && ok->activeInHierarchy())
    if (auto* b = ok->getComponent<engine::Button>()) b->click();
  e.step(kFrame);
  return true;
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
  if (!enterLevel(state, r)) return;
  engine::Engine& e = r.engine();
  e.trace().setKeeping(false);
  for (auto _ : state) e.step(kFrame);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["objects"] = static_cast<double>(e.roots().size());
}
BENCHMARK(BM_LevelFrame)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

constexpr int kWarmUpFrames = 60;  // the first second of play: the level's first shots, pools
constexpr int kPlayedFrames = 60 * 60;

// The bot plays level `n` for a minute of game time (or until it wins or dies), the trace off.
// Frames after the first second count: `allocs_per_frame` is the steady figure to hold at 0,
// `max_frame_ms` the longest of them (a navmesh refresh spread over frames keeps it low).
void BM_BotPlaysLevel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runner::Options o;
  o.content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  o.scenario = entryScenario(n);
  runner::Runner r(o);
  if (!enterLevel(state, r)) return;
  engine::Engine& e = r.engine();
  e.trace().setKeeping(false);
  kit::InputControl* input = nullptr;
  for (engine::Object* root : e.roots())
    if ((input = root->getComponentInChildren<kit::InputControl>(true))) break;
  if (!input) {
    state.SkipWithError("the level has no InputControl");
    return;
  }
  kit::Bot* bot = input->object().getComponent<kit::Bot>();
  if (!bot) bot = &input->object().addComponent<kit::Bot>();
  engine::Ref<kit::Bot> playing = bot;
  const std::string level = e.activeSceneName();
  bot->begin();
  int frame = 0;
  long counted = 0;
  long mallocs = 0;
  long mark = 0;
  bool counting = false;
  double longest = 0;
  for (auto _ : state) {
    if (frame == kWarmUpFrames && playing && !playing->finished()) {
      mark = bench_malloc::begin();
      counting = true;
    }
    const long beforeFrame = bench_malloc::mallocs.load();
    const auto start = std::chrono::steady_clock::now();
    e.step(kFrame);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frame;
    if (!counting) continue;
    // Won, lost, or on to another scene (level 10's way out): that frame (the panel, the next
    // scene's load) and the ones after are not play.
    if (!playing || playing->finished() || e.activeSceneName() != level) {
      bench_malloc::end();
      mallocs += beforeFrame - mark;
      counting = false;
      continue;
    }
    ++counted;
    longest = std::max(longest, took);
  }
  if (counting) mallocs += bench_malloc::end() - mark;
  state.counters["allocs_per_frame"] =
      static_cast<double>(mallocs) / static_cast<double>(counted > 0 ? counted : 1);
  state.counters["counted_frames"] = static_cast<double>(counted);
  state.counters["max_frame_ms"] = longest * 1e3;
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotPlaysLevel)
    ->DenseRange(1, 10)
    ->Iterations(kWarmUpFrames + kPlayedFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
