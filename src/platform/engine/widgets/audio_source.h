#pragma once
// An audio source: a clip of its own (played, looped, stopped) and one-shots of other clips.
// Placed at its object's position when `spatialBlend` is 1, flat (interface, music) at 0; its
// one-shots follow it. Disabling or destroying it ends what it plays. What it plays goes to
// the engine's audio output (engine/audio.h).
#include "platform/engine/audio.h"
#include "platform/engine/type_registry.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClip clip;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 1;  // 0: flat, 1: placed in the world
  bool loop = false;
  bool playOnAwake = false;
  float minDistance = 1;    // metres of full volume
  float maxDistance = 500;  // beyond this it grows no quieter
  AudioGroup group = AudioGroup::Effects;
  bool ignoreListenerPause = false;

  void play();
  void stop();
  void playOneShot(const AudioClip& c, float volumeScale = 1);
  bool isPlaying() const { return playing_; }

  void onEnable() override;
  void onDisable() override;

  // ---- used by AudioState ----
  SourceId sourceId() const { return id_; }
  // The source's voice now, built in place: its clip keeps its capacity, so a sound or update a
  // frame allocates nothing. Valid until the next call.
  const Voice& voice(const AudioClip& c, float volumeScale) const;

 private:
  mutable Voice voice_;
  SourceId id_ = 0;  // 0 while disabled
  bool playing_ = false;
};

}  // namespace engine
