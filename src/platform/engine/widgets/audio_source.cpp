#include "platform/engine/widgets/audio_source.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace engine {

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::play() {
  playing_ = true;
  engine().trace().emit("audio.play", {{"object", object().name()}, {"clip", clip.path}});
}

void AudioSource::stop() {
  playing_ = false;
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
  engine().trace().emit("audio.one_shot", {{"object", object().name()},
                                           {"clip", c.path},
                                           {"volume", static_cast<double>(volumeScale)},
                                           {"pitch", static_cast<double>(pitch)}});
}

void registerAudioSource(engine::TypeRegistry& registry) {
  registry.add<AudioSource>("AudioSource", [](auto& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
  });
}

}  // namespace engine
