/*
 * Creates the stored switch when absent, then passes the key and both buttons to the shared
 * audio-switch helper every frame; setMusic only writes the key.
 */
#include "flow/music_manager.h"

#include "flow/audio_switch.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"

namespace game {

void MusicManager::awake() {
  // Only an absent key is written, so a stored 0 stays off.
  if (!engine().prefs().hasKey(kKey)) engine().prefs().setInt(kKey, 1);
}

void MusicManager::update() {
  flow::applyAudioSwitch(engine(), kKey, music_on, music_off);
}

void MusicManager::setMusic(int num) {
  engine().prefs().setInt(kKey, num);
}

void registerMusicManager(engine::TypeRegistry& registry) {
  registry.add<MusicManager>("MusicManager", [](auto& t) {
    t.field("music_on", &MusicManager::music_on, "music-on button, shown while music is on");
    t.field("music_off", &MusicManager::music_off, "music-off button, shown while music is off");
    t.op("setMusic", &MusicManager::setMusic);
  });
}

}  // namespace game
