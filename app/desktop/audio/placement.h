#pragma once
// Where a voice sits for the mixer and how loud it is, worked out from the engine's voice and
// the listener: the mixer keeps its listener at the origin looking down -z and every source
// relative to it, so the listener's pose never reaches the mixer. No audio library here, so
// the unit tests check the arithmetic alone.
#include "platform/engine/audio.h"

namespace desktop {

// The desktop's own volume settings, on top of the game's global volume.
struct AudioVolumes {
  float master = 1;
  float effects = 1;
  float music = 1;
};

struct Placement {
  engine::Vec3 position;  // listener space of the mixer: +x right, +y up, -z ahead
  float gain = 1;
};

// A flat voice (spatial blend 0) sits on the listener; a placed one (1) where it is in the
// world; between, proportionally nearer the listener. The gain is the voice's volume times its
// group's volume, the master volume and the game's volume, those three held to [0, 1]; distance
// attenuation is the mixer's.
//
// `spread` narrows the angle to the side for plain stereo: the mixer's speaker panning puts
// a source past 60 degrees in one channel alone, which sounds wrong on speakers and on
// headphones. With `spread` s a source at angle a off ahead is mixed at asin(sin a) * s, on the
// same side of ahead or behind, at the same distance and height; 1 leaves it (HRTF).
Placement place(const engine::Voice& v, const engine::AudioMix& mix, const AudioVolumes& volumes,
                float spread = 1);

// The spread for plain stereo: a source at 90 degrees is mixed at about 24, about 10 dB lower in
// the far channel than the near one.
inline constexpr float kStereoSpread = 24.0f / 90.0f;

// A setting held to [0, 1]; not-a-number reads as 0.
float unitGain(float g);

}  // namespace desktop
