#pragma once
// The engine-wide audio switches: listener pause and global volume.

namespace engine {

struct AudioState {
  bool listenerPaused = false;
  float volume = 1;
};

}  // namespace engine
