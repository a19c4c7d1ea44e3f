#pragma once
// The desktop's sound: an OpenAL output installed on the engine, the volume settings read at
// start, and for a timed run the choice of writing the mix to a WAV file (rendered 1/60 s per
// frame, so the file is the same on every machine) instead of playing it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "openal_output.h"
#include "platform/engine/engine.h"

namespace desktop {

struct DesktopAudioOptions {
  bool enabled = true;
  std::filesystem::path captureFile;  // non-empty: mix into this WAV file, not the sound card
  HrtfMode hrtf = HrtfMode::Auto;
  std::filesystem::path settingsFile;  // empty: defaultSettingsFile()
};

class DesktopAudio {
 public:
  // Null when sound is off or no device opens (the game then plays silent; the reason goes to
  // `std::cerr`). Throws std::runtime_error when a capture was asked for and cannot be had.
  static std::unique_ptr<DesktopAudio> start(engine::Engine& e, const std::string& content,
                                             const DesktopAudioOptions& o);
  ~DesktopAudio();
  DesktopAudio(const DesktopAudio&) = delete;
  DesktopAudio& operator=(const DesktopAudio&) = delete;

  OpenAlOutput& output() { return *output_; }
  // After each frame: a capture mixes the frame's share of samples.
  void afterFrame(double seconds);
  // Writes the capture; false with the reason on std::cerr when it cannot.
  bool finish();

 private:
  DesktopAudio(engine::Engine& e, std::shared_ptr<OpenAlOutput> out, std::filesystem::path capture);

  engine::Engine& engine_;
  std::shared_ptr<OpenAlOutput> output_;
  std::filesystem::path capture_;
  std::vector<std::int16_t> captured_;
  double owed_ = 0;  // samples of time not yet rendered
  bool finished_ = false;
};

}  // namespace desktop
