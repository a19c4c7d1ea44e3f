#pragma once
// An audio source. Playback is recorded in the trace; a front-end with sound plays it.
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

  void play();
  void stop();
  void playOneShot(const AudioClip& c, float volumeScale = 1);
  bool isPlaying() const { return playing_; }

  void onEnable() override;

 private:
  bool playing_ = false;
};

}  // namespace engine
