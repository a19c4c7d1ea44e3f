// Engine costs: per-frame dispatch beside a hand-written virtual loop and a typed one, routine
// resumes, the heap allocations of a steady-state frame (counted with a replaced global
// allocator), and what a frame that saves progress pays for its commit.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

namespace {
std::atomic<long> gAllocations{0};
}

// The replaced allocator pairs malloc with free on purpose; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace engine;

// The same work in both: add the frame time to a float.
class Accumulator : public Component {
 public:
  float total = 0;
  void update() override { total += 0.016f; }
};

constexpr int kComponents = 10000;

void BM_EngineDispatch(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < kComponents; ++i) e.createObject("o").addComponent<Accumulator>();
  e.step(0.016f);
  for (auto _ : state) e.step(0.016f);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(kComponents),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineDispatch)->Unit(benchmark::kMicrosecond);

// The same components, called by a plain loop: what the frame costs beyond the work itself.
void BM_HandLoop(benchmark::State& state) {
  Engine e;
  std::vector<Component*> v;
  for (int i = 0; i < kComponents; ++i)
    v.push_back(&e.createObject("o").addComponent<Accumulator>());
  for (auto _ : state) {
    for (Component* p : v) p->update();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(kComponents),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandLoop)->Unit(benchmark::kMicrosecond);

// The same components through their own type: no virtual call, the work inlined. What a system
// that knows its types would pay; the frame's dispatch is held to twice this.
void BM_TypedLoop(benchmark::State& state) {
  Engine e;
  std::vector<Accumulator*> v;
  for (int i = 0; i < kComponents; ++i)
    v.push_back(&e.createObject("o").addComponent<Accumulator>());
  for (auto _ : state) {
    for (Accumulator* p : v) p->Accumulator::update();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(kComponents),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypedLoop)->Unit(benchmark::kMicrosecond);

class Ticker : public Component {
 public:
  long ticks = 0;
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await nextFrame();
    }
  }
};

// Frames with N routines waiting a frame each, minus frames with none: the cost of a resume.
void BM_RoutineResume(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e;
  auto& t = e.createObject("t").addComponent<Ticker>();
  for (int i = 0; i < n; ++i) t.startRoutine(t.Tick());
  e.step(0.016f);
  for (auto _ : state) e.step(0.016f);
  state.counters["resumes"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Waiter : public Component {
 public:
  Routine Wait() {
    for (;;) co_await waitSeconds(0.5f);
  }
};

class Mover : public Component {
 public:
  float phase = 0;
  void fixedUpdate() override {
    phase += 0.02f;
    engine::Vec3 p = transform().localPosition();
    p.x = 20.0f * static_cast<float>(std::sin(phase)) + 100.0f;
    transform().setLocalPosition(p);
  }
};

void BM_SteadyFrameAllocations(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < 1000; ++i) e.createObject("o").addComponent<Accumulator>();
  auto& holder = e.createObject("waiters").addComponent<Waiter>();
  for (int i = 0; i < 200; ++i) holder.startRoutine(holder.Wait());
  for (int i = 0; i < 50; ++i) {
    Object& b = e.createObject("body");
    b.transform().setLocalPosition({0, static_cast<float>(i) * 3.0f, 0});
    b.addComponent<Rigidbody>();
    b.addComponent<BoxCollider>();
    b.addComponent<Mover>().phase = static_cast<float>(i);
  }
  for (int i = 0; i < 120; ++i) e.step(1.0f / 60);  // settle: lists, pools, pairs
  long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    e.step(1.0f / 60);
    ++frames;
  }
  long allocations = gAllocations.load() - before;
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
  std::printf("steady-state frames: %ld, heap allocations: %ld\n", frames, allocations);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

// A frame that writes a preference, with its store on disk (beside the benchmark, not in a
// memory-backed temporary folder, so the sync is real). Arg 0: the frame waits for its own
// commit, as it did when commits ran inside the frame; 1: it hands the batch to the writer.
void BM_PrefsFrameCommit(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::current_path() / "prefs_bench_store";
  std::filesystem::remove_all(dir);
  {
    EngineSettings settings;
    settings.prefsPath = (dir / "prefs.db").string();
    settings.prefsWaitEachFrame = state.range(0) == 0;
    Engine e(settings);
    int n = 0;
    for (auto _ : state) {
      e.prefs().setInt("progress", ++n);
      e.step(1.0f / 60);
    }
    if (!e.prefs().flush()) state.SkipWithError("the store did not save");  // after the timing
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsFrameCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
