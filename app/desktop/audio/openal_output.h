#pragma once
// The engine's audio output on OpenAL Soft: clips decoded from the content's sound files,
// sources placed around a listener on the main camera with distance attenuation (HRTF where
// headphones want it), the game's global volume and listener pause, and the desktop's own
// master, effects and music volumes on top. The music ducks a few decibels under loud sounds
// (shots, blasts) and is muffled while the game is frozen; what sounds in the world rings with
// the place's reverberation (engine::ReverbZone, through EFX). A loopback device mixes into
// memory instead of a sound card: tests listen to it, and a timed run writes it to a file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio_volumes.h"
#include "placement.h"
#include "platform/engine/audio.h"

namespace desktop {

struct OpenAlOptions {
  std::filesystem::path resources;  // clips are looked up here by path
  bool loopback = false;            // mix into memory with render(), not to the sound card
  int loopbackRate = 48000;
  HrtfMode hrtf = HrtfMode::Auto;
  int voices = 96;  // sounds at once; a new one-shot past this replaces the oldest one-shot
  // Told once per clip that cannot be played (missing or unreadable file).
  std::function<void(const std::string&)> onProblem;
};

class OpenAlOutput : public engine::AudioOutput {
 public:
  // Throws std::runtime_error naming what failed when no device or context can be had.
  explicit OpenAlOutput(OpenAlOptions options);
  ~OpenAlOutput() override;
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  void setVolumes(const AudioVolumes& v) { volumes_ = v; }
  const AudioVolumes& volumes() const { return volumes_; }
  bool hrtfEnabled() const;
  // Asks the device again for head-related filtering (the options' choice, taken at once);
  // whether it is on afterwards. The stereo spread follows.
  bool setHrtf(HrtfMode mode);
  int sampleRate() const;
  // Voices sounding or paused now.
  std::size_t activeVoices() const;
  // The clips of those voices, for tests and diagnostics.
  std::vector<std::string> soundingClips() const;
  // The music's gain now: below 1 for a while after loud sounds (shots, blasts).
  float musicDuck() const { return duck_; }
  // The place's reverberation in use (None without EFX).
  engine::Reverb reverb() const { return reverb_; }

  // Loopback only: mixes the next `frames` stereo frames, interleaved left, right.
  void render(std::int16_t* out, int frames);

  void playOneShot(engine::SourceId owner, std::string_view objectName,
                   const engine::Voice& v) override;
  void play(engine::SourceId id, std::string_view objectName, const engine::Voice& v) override;
  void stop(engine::SourceId id) override;
  void release(engine::SourceId id) override;
  void update(engine::SourceId id, const engine::Voice& v) override;
  void endFrame(const engine::AudioMix& mix) override;

 private:
  struct Device;
  struct Slot {
    unsigned source = 0;
    engine::SourceId owner = 0;
    bool busy = false;
    bool own = false;  // the owner's own clip, not a one-shot
    bool heldByPause = false;
    std::uint64_t order = 0;
    engine::Voice voice;
  };

  void bind() const;
  unsigned buffer(const std::string& clip);
  Slot* acquire();
  void start(Slot& s, engine::SourceId owner, bool own, const engine::Voice& v);
  void apply(Slot& s);
  void free(Slot& s);
  bool finished(const Slot& s) const;

  OpenAlOptions options_;
  std::unique_ptr<Device> device_;
  std::vector<Slot> slots_;
  std::unordered_map<std::string, unsigned> buffers_;  // 0: cannot be played
  AudioVolumes volumes_;
  engine::AudioMix mix_;
  std::uint64_t order_ = 0;
  float spread_ = 1;  // narrower to the sides without HRTF (placement.h)
  std::unordered_map<std::string, float> loudness_;  // each clip's loudest 50 ms, dBFS
  float duck_ = 1;                                   // the music's gain under fire
  float duckHold_ = 0;                               // seconds left at full depth
  engine::Reverb reverb_ = engine::Reverb::None;
};

}  // namespace desktop
