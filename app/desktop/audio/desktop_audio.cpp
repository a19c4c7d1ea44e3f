/*
 * Sets up the OpenAL output from the options, installs it on the engine and, when a capture file
 * is named, gathers the mix in memory. Each frame's length goes to afterFrame, which renders that
 * much sound onto the end of one buffer; finish writes the buffer out once. The output is shared
 * with the engine, so the destructor detaches it there.
 */
#include "desktop_audio.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

#include "audio_volumes.h"
#include "clip_file.h"

namespace desktop {

std::unique_ptr<DesktopAudio> DesktopAudio::start(engine::Engine& e, const std::string& content,
                                                  const DesktopAudioOptions& o) {
  if (!o.enabled) return nullptr;
  OpenAlOptions al;
  al.resources = std::filesystem::path(content) / "resources";
  al.loopback = !o.captureFile.empty();
  al.hrtf = o.hrtf;
  al.onProblem = [](const std::string& what) { std::cerr << "campaign: " << what << "\n"; };
  std::shared_ptr<OpenAlOutput> out;
  try {
    out = std::make_shared<OpenAlOutput>(al);
  } catch (const std::runtime_error& err) {
    if (al.loopback) throw;
    std::cerr << "campaign: no sound: " << err.what() << "\n";
    return nullptr;
  }
  std::string error;
  out->setVolumes(
      readVolumes(o.settingsFile.empty() ? defaultSettingsFile() : o.settingsFile, error));
  // A bad volume is the settings file's to report, which the front-end does once on loading it.
  e.audio().setOutput(out);
  return std::unique_ptr<DesktopAudio>(new DesktopAudio(e, std::move(out), o.captureFile));
}

DesktopAudio::DesktopAudio(engine::Engine& e, std::shared_ptr<OpenAlOutput> out,
                           std::filesystem::path capture)
    : engine_(e), output_(std::move(out)), capture_(std::move(capture)) {}

DesktopAudio::~DesktopAudio() {
  finish();
  engine_.audio().setOutput(nullptr);
}

void DesktopAudio::afterFrame(double seconds) {
  if (capture_.empty() || finished_) return;
  owed_ += seconds * output_->sampleRate();
  // Only whole frames can be rendered, so the fraction stays owed: at 44100 Hz, frames of 1/144 s
  // owe 306.25 each, and about every fourth call renders 307.
  const auto frames = static_cast<int>(std::floor(owed_));
  if (frames <= 0) return;
  owed_ -= frames;
  const std::size_t at = captured_.size();
  captured_.resize(at + static_cast<std::size_t>(frames) * 2);
  output_->render(captured_.data() + at, frames);
}

bool DesktopAudio::finish() {
  if (capture_.empty() || finished_) return true;
  // Set before writing, so a failed write is not tried again: later calls, the destructor's
  // included, return true at once.
  finished_ = true;
  std::string error;
  if (writeWav(capture_, output_->sampleRate(), 2, captured_, error)) return true;
  std::cerr << "campaign: cannot write the sound capture: " << error << "\n";
  return false;
}

}  // namespace desktop
