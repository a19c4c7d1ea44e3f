// The desktop's mixing cost per frame: N looping sources placed around the listener and moving,
// the engine's frame (which hands each source's place to the output), and the mixer rendering
// that frame's 1/60 s of stereo at 48 kHz on the loopback device. `realtime_x` is how many times
// faster than real time that goes; its inverse is the share of a 60 Hz frame it takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "clip_file.h"
#include "openal_output.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/camera.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = kRate / 60;

std::filesystem::path writeClip() {
  auto dir = std::filesystem::temp_directory_path() / ("audio-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::int16_t> s(22050);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(12000 * std::sin(0.05 * static_cast<double>(i)) *
                                     std::sin(0.0007 * static_cast<double>(i)));
  std::string error;
  desktop::writeWav(dir / "hum.wav", 22050, 1, s, error);
  return dir;
}

void mixFrame(benchmark::State& state, desktop::HrtfMode hrtf) {
  const int sources = static_cast<int>(state.range(0));
  const auto dir = writeClip();
  engine::Engine e;
  desktop::OpenAlOptions o;
  o.resources = dir;
  o.loopback = true;
  o.loopbackRate = kRate;
  o.hrtf = hrtf;
  o.voices = sources + 8;
  auto out = std::make_shared<desktop::OpenAlOutput>(o);
  e.audio().setOutput(out);
  engine::Object& cam = e.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>();
  std::vector<engine::AudioSource*> all;
  for (int i = 0; i < sources; ++i) {
    auto& s = e.createObject("S" + std::to_string(i)).addComponent<engine::AudioSource>();
    s.clip = engine::AudioClip{"hum"};
    s.loop = true;
    s.maxDistance = 50;
    s.play();
    all.push_back(&s);
  }
  std::vector<std::int16_t> buf(kFrames * 2);
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    for (int i = 0; i < sources; ++i) {
      const float a = t + static_cast<float>(i) * 0.7f;
      all[static_cast<std::size_t>(i)]->transform().setLocalPosition(
          {std::cos(a) * (2 + static_cast<float>(i % 7)), 0,
           std::sin(a) * (2 + static_cast<float>(i % 5))});
    }
    e.step(1.0f / 60);
    out->render(buf.data(), kFrames);
    benchmark::DoNotOptimize(buf.data());
  }
  // Seconds of sound mixed per second of time.
  state.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60, benchmark::Counter::kIsRate);
  state.counters["hrtf"] = out->hrtfEnabled() ? 1 : 0;
  e.audio().setOutput(nullptr);
  std::filesystem::remove_all(dir);
}

void BM_MixFrame(benchmark::State& state) {
  mixFrame(state, desktop::HrtfMode::Off);
}
void BM_MixFrameHrtf(benchmark::State& state) {
  mixFrame(state, desktop::HrtfMode::On);
}

}  // namespace

BENCHMARK(BM_MixFrame)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MixFrameHrtf)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
