#pragma once
// The step shared by the sound and music switches: a preferences key holding 1 (on) or 0 (off)
// decides which of two buttons shows and the global audio volume, every frame.
#include <string_view>

#include "platform/engine/component.h"

namespace game {

namespace flow {

// 1 shows `onButton`, hides `offButton` and sets the volume to 1; 0 the reverse with volume 0;
// any other value (an absent key reads 0) changes nothing. The key is read a second time for
// the test of 0, as a writer in between would be seen.
void applyAudioSwitch(engine::Engine& e, std::string_view key,
                      const engine::Ref<engine::Object>& onButton,
                      const engine::Ref<engine::Object>& offButton);

}  // namespace flow

}  // namespace game
