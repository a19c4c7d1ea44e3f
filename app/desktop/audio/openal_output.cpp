/*
 * Plays the engine's voices through a pool of OpenAL sources, one to a slot. Starting a voice
 * takes a slot, loads the clip's buffer on first use and sets the source going. After that, update
 * only rewrites the voice stored in the slot; endFrame hands it to the mixer, frees the slots that
 * have run out and carries out pause, ducking and reverberation. OpenAL acts on the current
 * context, so this output's own must be bound before sources or buffers are touched.
 */
#include "openal_output.h"

#include <utility>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "clip_file.h"

namespace desktop {

// Owns the device, its context and the effect objects. It is a complete member before the output's
// constructor body runs, so a throw from there still cleans up here. The order is fixed: effect
// objects go while their context is current, the context is let go before it is destroyed, and the
// device closes last.
struct OpenAlOutput::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  int rate = 0;
  bool efx = false;
  ALuint reverbSlot = 0, reverbEffect = 0, muffle = 0;

  ~Device() {
    if (efx && context) {
      alcMakeContextCurrent(context);
      alDeleteAuxiliaryEffectSlots(1, &reverbSlot);
      alDeleteEffects(1, &reverbEffect);
      alDeleteFilters(1, &muffle);
    }
    if (context) {
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

namespace {

// Key and value pairs ended by a zero. Used when the context is created and again by setHrtf, so a
// reset asks for the same loopback format as before.
std::vector<ALCint> contextAttributes(const OpenAlOptions& o, ALCdevice* device) {
  std::vector<ALCint> a;
  // Room for every attribute up front: GCC 12 at -O3 takes the inserts into an empty vector for
  // writes past its end.
  a.reserve(16);
  if (o.loopback) {
    a.insert(a.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                       ALC_SHORT_SOFT, ALC_FREQUENCY, o.loopbackRate});
    // Levels measured in memory must be the mixer's own, not squeezed by a limiter.
    a.insert(a.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
  }
  // Auto leaves the choice to the device, except on loopback, where it means off.
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
    const ALCint want = o.hrtf == HrtfMode::On    ? ALC_TRUE
                        : o.hrtf == HrtfMode::Off ? ALC_FALSE
                        : o.loopback              ? ALC_FALSE
                                                  : ALC_DONT_CARE_SOFT;
    a.insert(a.end(), {ALC_HRTF_SOFT, want});
  }
  a.push_back(0);
  return a;
}

// Loudness at which an effect ducks the music: its clip's loudest 50 ms, with its gain and
// distance, in dB of full scale. Shots pass it; footsteps, doors and voices far off do not.
constexpr float kDuckAbove = -16;
// 20 * log10(0.56) is about -5.
constexpr float kDuckDepth = 0.56f;   // -5 dB
constexpr float kDuckHold = 0.4f;     // seconds at full depth after the last loud sound
constexpr float kDuckRelease = 1.5f;  // seconds back to full volume

// The reverb's float properties by the field of a preset that holds each.
constexpr std::pair<ALenum, float EFXEAXREVERBPROPERTIES::*> kReverbFloats[] = {
    {AL_REVERB_DENSITY, &EFXEAXREVERBPROPERTIES::flDensity},
    {AL_REVERB_DIFFUSION, &EFXEAXREVERBPROPERTIES::flDiffusion},
    {AL_REVERB_GAIN, &EFXEAXREVERBPROPERTIES::flGain},
    {AL_REVERB_GAINHF, &EFXEAXREVERBPROPERTIES::flGainHF},
    {AL_REVERB_DECAY_TIME, &EFXEAXREVERBPROPERTIES::flDecayTime},
    {AL_REVERB_DECAY_HFRATIO, &EFXEAXREVERBPROPERTIES::flDecayHFRatio},
    {AL_REVERB_REFLECTIONS_GAIN, &EFXEAXREVERBPROPERTIES::flReflectionsGain},
    {AL_REVERB_REFLECTIONS_DELAY, &EFXEAXREVERBPROPERTIES::flReflectionsDelay},
    {AL_REVERB_LATE_REVERB_GAIN, &EFXEAXREVERBPROPERTIES::flLateReverbGain},
    {AL_REVERB_LATE_REVERB_DELAY, &EFXEAXREVERBPROPERTIES::flLateReverbDelay},
    {AL_REVERB_AIR_ABSORPTION_GAINHF, &EFXEAXREVERBPROPERTIES::flAirAbsorptionGainHF},
    {AL_REVERB_ROOM_ROLLOFF_FACTOR, &EFXEAXREVERBPROPERTIES::flRoomRolloffFactor},
};

// The type comes first because the properties belong to it. This is the standard reverb, so the
// preset's fields that only the EAX reverb has are not passed on.
void loadReverb(ALuint effect, const EFXEAXREVERBPROPERTIES& r) {
  alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
  for (const auto& [property, field] : kReverbFloats) alEffectf(effect, property, r.*field);
  alEffecti(effect, AL_REVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
}

}  // namespace

OpenAlOutput::OpenAlOutput(OpenAlOptions options)
    : options_(std::move(options)), device_(std::make_unique<Device>()) {
  Device& d = *device_;
  if (options_.loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
      throw std::runtime_error("OpenAL: no loopback device (ALC_SOFT_loopback)");
    // Extension functions are looked up by name at run time; a null device asks for those not tied
    // to an open one.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    d.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !d.renderSamples) throw std::runtime_error("OpenAL: loopback functions missing");
    d.device = open(nullptr);
  } else {
    d.device = alcOpenDevice(nullptr);
  }
  if (!d.device) throw std::runtime_error("OpenAL: cannot open an audio device");
  const std::vector<ALCint> attributes = contextAttributes(options_, d.device);
  d.context = alcCreateContext(d.device, attributes.data());
  if (!d.context)
    throw std::runtime_error("OpenAL: cannot create a context (error " +
                             std::to_string(alcGetError(d.device)) + ")");
  // The rate the device really runs at, which may differ from the one asked for.
  alcGetIntegerv(d.device, ALC_FREQUENCY, 1, &d.rate);
  bind();
  // With a rolloff of 1 the gain is reference / distance, the distance being held between the
  // reference and the maximum. playOneShot works out the same falloff for ducking.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  spread_ = hrtfEnabled() ? 1.0f : kStereoSpread;
  if (alcIsExtensionPresent(d.device, "ALC_EXT_EFX")) {
    // Clears any earlier error. OpenAL keeps the first error until it is read, so the single check
    // below covers every effect call in between.
    alGetError();
    alGenAuxiliaryEffectSlots(1, &d.reverbSlot);
    alGenEffects(1, &d.reverbEffect);
    alGenFilters(1, &d.muffle);
    alFilteri(d.muffle, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    // Music heard through the menu's glass: dull above a few kilohertz, a little softer; not so
    // much softer that a level's briefing sounds like a drop from the menu's loudness.
    alFilterf(d.muffle, AL_LOWPASS_GAIN, 0.85f);
    alFilterf(d.muffle, AL_LOWPASS_GAINHF, 0.12f);
    d.efx = alGetError() == AL_NO_ERROR;
  }
  slots_.resize(static_cast<std::size_t>(std::max(1, options_.voices)));
  for (Slot& s : slots_) {
    ALuint id = 0;
    alGenSources(1, &id);
    // A device may give fewer sources than asked for. The ones it gave are kept, and the slots
    // left without a source are erased below.
    if (alGetError() != AL_NO_ERROR) break;
    s.source = id;
    // Positions reach the mixer already relative to the listener, so the mixer's own listener
    // never has to move.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(id, AL_ROLLOFF_FACTOR, 1);
  }
  std::erase_if(slots_, [](const Slot& s) { return s.source == 0; });
  if (slots_.empty()) throw std::runtime_error("OpenAL: cannot create a single source");
}

// Sources go before buffers, since OpenAL does not delete a buffer still attached to a source. The
// context outlives this body: device_ is destroyed after it.
OpenAlOutput::~OpenAlOutput() {
  bind();
  for (Slot& s : slots_) {
    alSourceStop(s.source);
    alDeleteSources(1, &s.source);
  }
  for (auto& [clip, id] : buffers_)
    if (id) alDeleteBuffers(1, &id);
}

void OpenAlOutput::bind() const {
  if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
}

bool OpenAlOutput::hrtfEnabled() const {
  ALCint on = ALC_FALSE;
  if (alcIsExtensionPresent(device_->device, "ALC_SOFT_HRTF"))
    alcGetIntegerv(device_->device, ALC_HRTF_SOFT, 1, &on);
  return on == ALC_TRUE;
}

// Resets the open device in place, so sources and buffers stay valid. The result is what the
// device settled on, which may not be what was asked; the new spread reaches sounding voices at
// their next apply.
bool OpenAlOutput::setHrtf(HrtfMode mode) {
  options_.hrtf = mode;
  auto reset = reinterpret_cast<LPALCRESETDEVICESOFT>(
      alcGetProcAddress(device_->device, "alcResetDeviceSOFT"));
  if (reset) {
    const std::vector<ALCint> attributes = contextAttributes(options_, device_->device);
    reset(device_->device, attributes.data());
  }
  spread_ = hrtfEnabled() ? 1.0f : kStereoSpread;
  return hrtfEnabled();
}

int OpenAlOutput::sampleRate() const {
  return device_->rate;
}

std::size_t OpenAlOutput::activeVoices() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.busy; }));
}

std::vector<std::string> OpenAlOutput::soundingClips() const {
  std::vector<std::string> clips;
  for (const Slot& s : slots_)
    if (s.busy) clips.push_back(s.voice.clip);
  return clips;
}

// Frames count both channels together, so `out` needs room for 2 * frames samples.
void OpenAlOutput::render(std::int16_t* out, int frames) {
  if (!device_->renderSamples) throw std::logic_error("render() needs the loopback device");
  device_->renderSamples(device_->device, out, frames);
}

unsigned OpenAlOutput::buffer(const std::string& clip) {
  if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
  // The entry starts at 0, so each early return below leaves the clip marked as unplayable: later
  // calls find the 0 and neither load it nor report it again.
  unsigned& id = buffers_[clip];
  auto problem = [&](const std::string& what) {
    if (options_.onProblem) options_.onProblem(what);
  };
  const auto file = findClipFile(options_.resources, clip);
  if (!file) {
    problem("sound \"" + clip + "\": no .wav, .ogg or .flac under " + options_.resources.string());
    return id;
  }
  std::string error;
  const auto decoded = decodeClip(*file, error);
  if (!decoded || decoded->samples.empty()) {
    problem("sound \"" + clip + "\": " + (decoded ? file->string() + " holds no samples" : error));
    return id;
  }
  bind();
  ALuint b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, AL_FORMAT_MONO16, decoded->samples.data(),
               static_cast<ALsizei>(decoded->samples.size() * sizeof(std::int16_t)),
               decoded->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    problem("sound \"" + clip + "\": the mixer refused " + file->string());
    return id;
  }
  id = b;
  // The clip's loudest 50 ms, for ducking.
  const std::size_t window =
      std::max<std::size_t>(1, static_cast<std::size_t>(decoded->sampleRate / 20));
  // A running sum of squares: each sample enters and the one 50 ms older leaves. At 48000 Hz the
  // window is 2400 samples. The sum is divided by the full window even before it fills, so a
  // full-scale clip of only 1200 samples rates 0.5, about -3 dB.
  double loudest = 0, sum = 0;
  const auto& x = decoded->samples;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sum += std::pow(x[i] / 32768.0, 2);
    if (i >= window) sum -= std::pow(x[i - window] / 32768.0, 2);
    loudest = std::max(loudest, sum / static_cast<double>(window));
  }
  // The floor keeps silence at -120 dB, as the logarithm of 0 would be minus infinity.
  loudness_[clip] = static_cast<float>(10 * std::log10(std::max(loudest, 1e-12)));
  return id;
}

// An idle slot if there is one, else the one-shot started longest ago, cut off to make room. A
// source's own clip is never taken, so the result is null when those fill every slot.
OpenAlOutput::Slot* OpenAlOutput::acquire() {
  for (Slot& s : slots_)
    if (!s.busy) return &s;
  Slot* oldest = nullptr;
  for (Slot& s : slots_)
    if (!s.own && (!oldest || s.order < oldest->order)) oldest = &s;
  if (oldest) free(*oldest);
  return oldest;
}

void OpenAlOutput::start(Slot& s, engine::SourceId owner, bool own, const engine::Voice& v) {
  const unsigned b = buffer(v.clip);
  // An unplayable clip leaves the slot untouched; playOneShot then sees that it is not busy and
  // skips the ducking.
  if (!b) return;
  bind();
  s.busy = true;
  s.owner = owner;
  s.own = own;
  s.order = ++order_;
  s.voice = v;
  s.heldByPause = false;
  // OpenAL refuses a new buffer on a source that is playing or paused, and play may reuse one that
  // is.
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, static_cast<ALint>(b));
  alSourcei(s.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
  // Before the source plays, so that its first samples already have the right place and gain.
  apply(s);
  if (mix_.paused && !v.ignoreListenerPause) {
    s.heldByPause = true;  // starts when the listener is un-paused
  } else {
    alSourcePlay(s.source);
  }
}

// Hands the slot's stored voice to the mixer. The caller must have bound the context. The gain set
// here leaves distance out, which the mixer adds from the reference and maximum distances.
void OpenAlOutput::apply(Slot& s) {
  const Placement p = place(s.voice, mix_, volumes_, spread_);
  const float reference = std::max(0.01f, s.voice.minDistance);
  const bool music = s.voice.group == engine::AudioGroup::Music;
  alSource3f(s.source, AL_POSITION, p.position.x, p.position.y, p.position.z);
  alSourcef(s.source, AL_GAIN, p.gain * (music ? duck_ : 1.0f));
  if (device_->efx) {
    alSourcei(s.source, AL_DIRECT_FILTER,
              static_cast<ALint>(music && mix_.muffled ? device_->muffle : AL_FILTER_NULL));
    // What sounds in the world rings in the place; flat sounds (interface, music) stay dry.
    const bool wet = !music && s.voice.spatialBlend > 0 && reverb_ != engine::Reverb::None;
    alSource3i(s.source, AL_AUXILIARY_SEND_FILTER,
               static_cast<ALint>(wet ? device_->reverbSlot : AL_EFFECTSLOT_NULL), 0,
               AL_FILTER_NULL);
  }
  // The mixer takes no pitch of 0; the game sets its sources' pitch to a time scale of 0 only
  // while it is frozen, when a near-stop does the same.
  alSourcef(s.source, AL_PITCH, std::clamp(s.voice.pitch, 0.01f, 16.0f));
  alSourcef(s.source, AL_REFERENCE_DISTANCE, reference);
  // Never below the reference. With distances 2 and 50, a sound 10 away plays at 0.2, and beyond
  // 50 it stays at 0.04 rather than fading out.
  alSourcef(s.source, AL_MAX_DISTANCE, std::max(reference, s.voice.maxDistance));
}

void OpenAlOutput::free(Slot& s) {
  bind();
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, 0);
  // Everything but the source goes back to its defaults; the source is kept for the next voice.
  s = Slot{s.source};
}

bool OpenAlOutput::finished(const Slot& s) const {
  // A sound started during a pause has not played yet and would look finished, so a held slot is
  // ruled out first.
  if (s.heldByPause) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  return state == AL_STOPPED || state == AL_INITIAL;
}

void OpenAlOutput::playOneShot(engine::SourceId owner, std::string_view, const engine::Voice& v) {
  Slot* s = acquire();
  if (!s) return;
  start(*s, owner, false, v);
  if (!s->busy || v.group == engine::AudioGroup::Music) return;
  // The spread makes no difference here: it turns the position but keeps its length.
  const Placement p = place(v, mix_, volumes_);
  const float distance = p.position.length();
  const float reference = std::max(0.01f, v.minDistance);
  const float attenuation = distance > reference ? reference / distance : 1.0f;
  // A clip at -10 dB with gain 1 and minimum distance 2 comes to about -13.5 dB at distance 3,
  // which ducks the music, and to just under -16 at distance 4, which does not.
  const float db = loudness_[v.clip] + 20 * std::log10(std::max(1e-6f, p.gain * attenuation));
  if (db > kDuckAbove) {
    // Another loud sound restarts the hold but does not duck any deeper.
    duck_ = kDuckDepth;
    duckHold_ = kDuckHold;
  }
}

// A source has at most one slot for its own clip: playing again restarts in that slot instead of
// taking another.
void OpenAlOutput::play(engine::SourceId id, std::string_view, const engine::Voice& v) {
  auto it = std::find_if(slots_.begin(), slots_.end(),
                         [&](const Slot& s) { return s.busy && s.own && s.owner == id; });
  Slot* s = it != slots_.end() ? &*it : acquire();
  if (s) start(*s, id, true, v);
}

// Ends only the source's own clip. One-shots played from it carry on, while release ends both
// kinds.
void OpenAlOutput::stop(engine::SourceId id) {
  for (Slot& s : slots_)
    if (s.busy && s.own && s.owner == id) free(s);
}

void OpenAlOutput::release(engine::SourceId id) {
  for (Slot& s : slots_)
    if (s.busy && s.owner == id) free(s);
}

void OpenAlOutput::update(engine::SourceId id, const engine::Voice& v) {
  for (Slot& s : slots_) {
    if (!s.busy || s.owner != id) continue;
    // A one-shot keeps its own clip and volume; it follows where its source is and its pitch.
    const std::string clip = std::move(s.voice.clip);
    const float volume = s.own ? v.volume : s.voice.volume;
    // The loop flag stays as it was at the start, because only start passes it to the mixer.
    const bool loop = s.voice.loop;
    s.voice = v;
    s.voice.clip = clip;
    s.voice.volume = volume;
    s.voice.loop = loop;
  }
}

void OpenAlOutput::endFrame(const engine::AudioMix& mix) {
  bind();
  mix_ = mix;
  // Real time, so the duck recovers whatever the game's time scale. A stall of 2 s counts as 0.25
  // s, and a delta that is not finite counts as 0.
  const float dt = std::isfinite(mix.realDelta) ? std::clamp(mix.realDelta, 0.0f, 0.25f) : 0.0f;
  // The hold runs out first, then the gain climbs by 0.44 / 1.5 a second: about 0.005 per frame at
  // 60 frames a second, some 90 frames from 0.56 back to 1.
  if (duckHold_ > 0)
    duckHold_ -= dt;
  else
    duck_ = std::min(1.0f, duck_ + dt * (1 - kDuckDepth) / kDuckRelease);
  if (device_->efx && mix.reverb != reverb_) {
    reverb_ = mix.reverb;
    if (reverb_ != engine::Reverb::None) {
      const EFXEAXREVERBPROPERTIES presets[] = {EFX_REVERB_PRESET_OUTDOORS_ROLLINGPLAINS,
                                                EFX_REVERB_PRESET_ROOM,
                                                EFX_REVERB_PRESET_FACTORY_HALL};
      // The index relies on the reverb values after None running from 1 to 3 in the order of this
      // table.
      loadReverb(device_->reverbEffect, presets[static_cast<int>(reverb_) - 1]);
    }
    // A slot takes a copy of the effect's settings when it is attached, so newly loaded properties
    // are heard only once it is attached again.
    alAuxiliaryEffectSloti(
        device_->reverbSlot, AL_EFFECTSLOT_EFFECT,
        static_cast<ALint>(reverb_ == engine::Reverb::None ? AL_EFFECT_NULL
                                                           : device_->reverbEffect));
  }
  for (Slot& s : slots_) {
    if (!s.busy) continue;
    if (finished(s)) {
      free(s);
      continue;
    }
    apply(s);
    // The mixer is told only when the hold changes. Playing a paused source resumes it where it
    // stopped, and one that start held back begins here from its first sample.
    const bool hold = mix.paused && !s.voice.ignoreListenerPause;
    if (hold && !s.heldByPause) {
      alSourcePause(s.source);
      s.heldByPause = true;
    } else if (!hold && s.heldByPause) {
      alSourcePlay(s.source);
      s.heldByPause = false;
    }
  }
}

}  // namespace desktop
