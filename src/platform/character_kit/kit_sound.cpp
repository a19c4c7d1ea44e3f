/*
 * Plays one-shot clips, through a source on the object when one is usable and otherwise at a world
 * position; empty clips are dropped on both paths.
 */
#include "platform/character_kit/kit_sound.h"

#include "platform/engine/widgets/audio_source.h"

namespace kit {

void playSound(engine::Component& from, const engine::AudioClip& clip, float volume) {
  if (!clip) return;
  // Disabled, inactive or destroyed sources are passed over, and the return after the first match
  // keeps the clip from playing twice.
  for (const auto& c : from.object().components())  // no list: sounds play every few frames
    if (auto* s = dynamic_cast<engine::AudioSource*>(c.get());
        s && !c->destroyed() && s->isActiveAndEnabled()) {
      s->playOneShot(clip, volume);
      return;
    }
  playSoundAt(from.engine(), clip, from.transform().position(), volume, from.object().name());
}

void playSoundAt(engine::Engine& e, const engine::AudioClip& clip, const engine::Vec3& at,
                 float volume, std::string_view from) {
  if (clip) e.audio().playClipAtPoint(clip.path, at, volume, from);
}

}  // namespace kit
