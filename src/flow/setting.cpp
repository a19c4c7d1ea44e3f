/*
 * Passes the stored key and both buttons to the shared audio-switch helper every frame; on and off
 * only write the key, and the next update applies it.
 */
#include "flow/setting.h"

#include "flow/audio_switch.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"

namespace game {

// This class never creates the key, so how an absent one reads is left to the helper.
void setting::update() {
  flow::applyAudioSwitch(engine(), kKey, btn_on, btn_off);
}

void setting::on() {
  engine().prefs().setInt(kKey, 1);
}

void setting::off() {
  engine().prefs().setInt(kKey, 0);
}

void registerSetting(engine::TypeRegistry& registry) {
  registry.add<setting>("setting", [](auto& t) {
    t.field("btn_on", &setting::btn_on, "sound-on button, shown while sound is on");
    t.field("btn_off", &setting::btn_off, "sound-off button, shown while sound is off");
    t.op("on", &setting::on);
    t.op("off", &setting::off);
  });
}

}  // namespace game
