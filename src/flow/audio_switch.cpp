/*
 * Turns one stored preference into button visibility and the engine's volume, keeping no state
 * between calls, so a changed preference takes effect at the next call.
 */
#include "flow/audio_switch.h"

#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

namespace game {

namespace flow {
namespace {

// An unset button is skipped without an error; the other button and the volume are still set.
void show(const engine::Ref<engine::Object>& o, bool visible) {
  if (o) o->setActive(visible);
}

void applyState(engine::Engine& e, const engine::Ref<engine::Object>& onButton,
                const engine::Ref<engine::Object>& offButton, bool on) {
  show(onButton, on);
  show(offButton, !on);
  e.audio().volume = on ? 1.0f : 0.0f;
}

}  // namespace

void applyAudioSwitch(engine::Engine& e, std::string_view key,
                      const engine::Ref<engine::Object>& onButton,
                      const engine::Ref<engine::Object>& offButton) {
  if (e.prefs().getInt(key) == 1) {
    applyState(e, onButton, offButton, true);
    return;
  }
  if (e.prefs().getInt(key) == 0) applyState(e, onButton, offButton, false);
}

}  // namespace flow

}  // namespace game
