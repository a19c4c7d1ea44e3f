/*
 * Turns a component's settings into commands for the engine's audio output. Enabling attaches the
 * source and stores the id that later calls pass along; disabling detaches it and zeroes the id,
 * which makes play and playOneShot do nothing. Both fill the one shared voice buffer just before
 * handing it over.
 */
#include "platform/engine/widgets/audio_source.h"

#include "platform/engine/engine.h"

namespace engine {

void AudioSource::onEnable() {
  id_ = engine().audio().attach(*this);
  // Must follow attach, since play returns early while the id is still 0.
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  engine().audio().detach(*this);
  id_ = 0;
  playing_ = false;
}

const Voice& AudioSource::voice(const AudioClip& c, float volumeScale) const {
  Voice& v = voice_;
  v.clip.assign(c.path);
  // The scale multiplies the source's own volume: 0.5 with a scale of 0.4 gives 0.2.
  v.volume = volume * volumeScale;
  v.pitch = pitch;
  v.loop = loop;
  v.spatialBlend = spatialBlend;
  v.minDistance = minDistance;
  v.maxDistance = maxDistance;
  v.position = transform().position();
  v.group = group;
  v.ignoreListenerPause = ignoreListenerPause;
  return v;
}

// A disabled source plays nothing, as its sound would end at once.
void AudioSource::play() {
  if (id_ == 0) return;
  playing_ = true;
  engine().audio().output().play(id_, object().name(), voice(clip, 1));
}

void AudioSource::stop() {
  // One-shots never set playing_, so a source that has only fired those sends no stop.
  if (!playing_) return;
  playing_ = false;
  engine().audio().output().stop(id_);
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
  if (id_ == 0 || !c) return;
  voice(c, volumeScale);
  // Overrides the loop flag that voice just copied from the source, or a one-shot from a looping
  // source would repeat.
  voice_.loop = false;
  engine().audio().output().playOneShot(id_, object().name(), voice_);
}

void registerAudioSource(engine::TypeRegistry& registry) {
  registry.add<AudioSource>("AudioSource", [](auto& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("spatialBlend", &AudioSource::spatialBlend,
            "0: flat (interface, music), 1: in the world");
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("minDistance", &AudioSource::minDistance, "metres of full volume");
    t.field("maxDistance", &AudioSource::maxDistance, "metres beyond which it grows no quieter");
    t.field("group", &AudioSource::group, "0: effects, 1: music (the desktop's volume groups)");
    t.field("ignoreListenerPause", &AudioSource::ignoreListenerPause,
            "plays on while the listener is paused (interface sounds)");
  });
}

}  // namespace engine
