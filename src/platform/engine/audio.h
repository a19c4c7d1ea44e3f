#pragma once
// Audio: the engine's mix state (global volume, listener pause), the sources that are playing,
// and the output service that makes them heard. Components talk to AudioSource or to
// AudioState; AudioState hands every event to the installed AudioOutput as it happens and, at
// the end of each frame, the listener's pose (the main camera), the mix and where each live
// source now is. The engine starts with a RecordingAudio that writes the trace; a front-end
// with sound installs its own output. See docs/audio.md.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

class Engine;
class AudioSource;
class ReverbZone;

// The desktop's volume settings scale each group on top of the game's global volume. Interface
// sounds are effects.
enum class AudioGroup : int { Effects = 0, Music = 1 };

// One sound as the output should play it. `volume` already includes a one-shot's scale.
struct Voice {
  std::string clip;  // resource path, without extension
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float spatialBlend = 0;   // 0: flat (interface, music), 1: placed at `position`
  float minDistance = 1;    // full volume up to here
  float maxDistance = 500;  // no quieter beyond here
  Vec3 position;
  AudioGroup group = AudioGroup::Effects;
  bool ignoreListenerPause = false;  // plays on while the listener is paused
};

struct ListenerPose {
  Vec3 position;
  Quat rotation;  // forward is +z, up +y
};

// The place's reverberation where the listener is (ReverbZone).
enum class Reverb : int { None, Outdoors, Room, Hall };

struct AudioMix {
  float volume = 1;
  bool paused = false;
  ListenerPose listener;
  bool muffled = false;  // the game is frozen (a menu or a panel over it): music muffled
  float realDelta = 0;   // seconds of real time since the last frame, for fades
  Reverb reverb = Reverb::None;
};

// The sources playing, by the id their AudioState gave them; 0 is "no source" (a clip played at
// a point in the world).
using SourceId = std::uint64_t;

// The output service. Ids are stable while a source lives; `release` is the last call for one.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // A sound that plays to its end; it follows its source's later updates (position, pitch) and
  // ends early only when its source is released.
  virtual void playOneShot(SourceId owner, std::string_view objectName, const Voice& v) = 0;
  // The source's own clip, started again from the beginning if it was playing.
  virtual void play(SourceId id, std::string_view objectName, const Voice& v) = 0;
  virtual void stop(SourceId id) = 0;
  // The source is disabled or destroyed: its own clip and its one-shots end.
  virtual void release(SourceId id) = 0;
  // End of frame: each live source's current settings, then the mix.
  virtual void update(SourceId id, const Voice& v) = 0;
  virtual void endFrame(const AudioMix& mix) = 0;
};

// Trace kinds written by RecordingAudio, named once here.
namespace audio_trace {
inline constexpr std::string_view kPlay = "audio.play";         // {object, clip}
inline constexpr std::string_view kOneShot = "audio.one_shot";  // {object, clip, volume, pitch}
inline constexpr std::string_view kStop = "audio.stop";         // {object}
inline constexpr std::string_view kVolume = "audio.volume";     // {volume}, on change
inline constexpr std::string_view kPause = "audio.pause";       // {paused}, on change
}  // namespace audio_trace

// Records what the game asks of the output in the engine's trace: the runner and tests.
class RecordingAudio : public AudioOutput {
 public:
  explicit RecordingAudio(Engine& e) : engine_(e) {}
  void playOneShot(SourceId owner, std::string_view objectName, const Voice& v) override;
  void play(SourceId id, std::string_view objectName, const Voice& v) override;
  void stop(SourceId id) override;
  void release(SourceId id) override { stop(id); }
  void update(SourceId, const Voice&) override {}
  void endFrame(const AudioMix& mix) override;

 private:
  struct Playing {
    SourceId id;
    std::string object;
  };
  Engine& engine_;
  std::vector<Playing> playing_;
  AudioMix last_;
};

class AudioState {
 public:
  // The game's own switches (the sound and music settings, the pause at a level's end). They
  // reach the output at the end of the frame.
  bool listenerPaused = false;
  float volume = 1;

  explicit AudioState(Engine& e);
  ~AudioState();

  AudioOutput& output() { return *output_; }
  // A front-end's output in place of the recording one. Sources playing now start on it.
  void setOutput(std::shared_ptr<AudioOutput> out);

  // A one-shot at a point in the world, with no source (the source's object may be going).
  // `from` names what made it, for the trace.
  void playClipAtPoint(std::string_view clip, const Vec3& position, float volume = 1,
                       std::string_view from = {});
  // A flat one-shot: interface sounds. Heard while the listener is paused.
  void playInterface(std::string_view clip, float volume = 1, std::string_view from = {});

  // The listener's pose as sent at the end of the last frame.
  const ListenerPose& listener() const { return mix_.listener; }

  // ---- used by AudioSource and the engine ----
  SourceId attach(AudioSource& s);
  void detach(AudioSource& s);
  void attach(ReverbZone& z);
  void detach(ReverbZone& z);
  void endFrame();

 private:
  Engine& engine_;
  std::shared_ptr<AudioOutput> output_;
  std::vector<AudioSource*> sources_;  // enabled, in the order they were enabled
  std::vector<ReverbZone*> zones_;     // enabled
  Voice oneShot_;                      // scratch for sounds at a point and interface sounds
  SourceId nextId_ = 1;
  AudioMix mix_;
};

}  // namespace engine
