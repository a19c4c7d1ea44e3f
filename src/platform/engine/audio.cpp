/*
 * Collects what sources and zones ask for and passes it to one replaceable output. Plays and
 * one-shots go out at once, while positions, volume, pause and reverberation are gathered and sent
 * when the frame ends. Sources and zones attach themselves and must detach before they die, since
 * they are held by plain pointers. The recording output writes requests to the trace and remembers
 * which sources play, so that a stop can be named.
 */
#include "platform/engine/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/camera.h"
#include "platform/engine/widgets/reverb_zone.h"

namespace engine {

void RecordingAudio::playOneShot(SourceId, std::string_view objectName, const Voice& v) {
  if (!engine_.trace().wanted()) return;  // its fields would be built for nothing
  engine_.trace().emit(audio_trace::kOneShot, {{"object", std::string(objectName)},
                                               {"clip", v.clip},
                                               {"volume", static_cast<double>(v.volume)},
                                               {"pitch", static_cast<double>(v.pitch)}});
}

void RecordingAudio::play(SourceId id, std::string_view objectName, const Voice& v) {
  engine_.trace().emit(audio_trace::kPlay, {{"object", std::string(objectName)}, {"clip", v.clip}});
  // Playing again writes another trace entry but keeps a single record per source, so one stop
  // clears it.
  if (std::none_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.id == id; }))
    playing_.push_back({id, std::string(objectName)});
}

void RecordingAudio::stop(SourceId id) {
  auto it =
      std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.id == id; });
  // Release also ends up here, so a source that was not playing leaves no stop in the trace.
  if (it == playing_.end()) return;
  engine_.trace().emit(audio_trace::kStop, {{"object", it->object}});
  playing_.erase(it);
}

void RecordingAudio::endFrame(const AudioMix& mix) {
  // Compared with the last frame's mix, which begins at volume 1 and unpaused; a game that starts
  // that way writes nothing.
  if (mix.volume != last_.volume)
    engine_.trace().emit(audio_trace::kVolume, {{"volume", static_cast<double>(mix.volume)}});
  if (mix.paused != last_.paused)
    engine_.trace().emit(audio_trace::kPause, {{"paused", mix.paused}});
  last_ = mix;
}

AudioState::AudioState(Engine& e) : engine_(e), output_(std::make_shared<RecordingAudio>(e)) {}

AudioState::~AudioState() = default;

void AudioState::setOutput(std::shared_ptr<AudioOutput> out) {
  // A null output brings back a fresh recorder, so output_ is never empty.
  output_ = out ? std::move(out) : std::make_shared<RecordingAudio>(engine_);
  for (AudioSource* s : sources_)
    if (s->isPlaying()) output_->play(s->sourceId(), s->object().name(), s->voice(s->clip, 1));
}

void AudioState::playClipAtPoint(std::string_view clip, const Vec3& position, float vol,
                                 std::string_view from) {
  if (clip.empty()) return;
  Voice& v = oneShot_;
  v = Voice{std::move(v.clip)};  // the clip's capacity stays: no allocation a sound
  v.clip.assign(clip);
  v.volume = vol;
  v.spatialBlend = 1;
  v.position = position;
  output_->playOneShot(0, from, v);
}

void AudioState::playInterface(std::string_view clip, float vol, std::string_view from) {
  if (clip.empty()) return;
  Voice& v = oneShot_;
  // Resets what the last sound left in the shared scratch voice, such as a position and a spatial
  // blend of 1, so this one plays flat.
  v = Voice{std::move(v.clip)};
  v.clip.assign(clip);
  v.volume = vol;
  v.ignoreListenerPause = true;
  output_->playOneShot(0, from, v);
}

SourceId AudioState::attach(AudioSource& s) {
  sources_.push_back(&s);
  // Ids count up from 1 and are not reused; 0 stays free for sounds without a source.
  return nextId_++;
}

void AudioState::detach(AudioSource& s) {
  auto it = std::find(sources_.begin(), sources_.end(), &s);
  // A second detach ends here, so the output gets one release per attach.
  if (it == sources_.end()) return;
  sources_.erase(it);
  output_->release(s.sourceId());
}

void AudioState::attach(ReverbZone& z) {
  zones_.push_back(&z);
}

void AudioState::detach(ReverbZone& z) {
  std::erase(zones_, &z);
}

void AudioState::endFrame() {
  for (AudioSource* s : sources_) output_->update(s->sourceId(), s->voice(s->clip, 1));
  // Without a main camera the listener keeps its last pose.
  if (Camera* cam = Camera::main(engine_)) {
    mix_.listener.position = cam->transform().position();
    mix_.listener.rotation = cam->transform().rotation();
  }
  // Clamping alone would let NaN through, so a volume that is not finite becomes silence.
  mix_.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  mix_.paused = listenerPaused;
  mix_.muffled = engine_.timeScale() == 0;
  mix_.realDelta = engine_.time().unscaledDeltaTime;
  mix_.reverb = Reverb::None;
  float smallest = 0;
  for (const ReverbZone* z : zones_) {
    const float r = z->radius;
    const bool holds =
        r <= 0 || Vec3::distance(z->transform().position(), mix_.listener.position) <= r;
    if (!holds || z->reverb() == Reverb::None) continue;
    // The smallest zone around the listener wins, and a radius of 0 or less, which holds
    // everywhere, yields to any sized one. Inside zones of radius 0, 20 and 5, the pick moves from
    // the first to 20 and then to 5. Between equals the one attached first stays.
    if (mix_.reverb == Reverb::None || (r > 0 && (smallest <= 0 || r < smallest))) {
      mix_.reverb = z->reverb();
      smallest = r;
    }
  }
  output_->endFrame(mix_);
}

}  // namespace engine
