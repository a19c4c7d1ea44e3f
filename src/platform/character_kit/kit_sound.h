#pragma once
// Sound hooks for kit components and the game: a one-shot from where a component is. Kit
// components come with sounds of their own (clip fields with the shipped sounds as defaults);
// a scene may set other clips or clear them.
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"

namespace kit {

// On the object's first enabled AudioSource when it has one (so the source's range, spatial
// blend and pitch apply), otherwise at the object's position in the world. Nothing for an empty
// clip.
void playSound(engine::Component& from, const engine::AudioClip& clip, float volume = 1);

// At a point in the world, with no source: hits, blasts, and objects that are going away.
// `from` names what made it, for the trace.
void playSoundAt(engine::Engine& e, const engine::AudioClip& clip, const engine::Vec3& at,
                 float volume = 1, std::string_view from = {});

}  // namespace kit
