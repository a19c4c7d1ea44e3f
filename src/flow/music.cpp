#include "flow/music.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <array>
#include <string_view>

namespace game {

engine::EngineLocal<engine::Ref<music>> music::instance;

namespace {

// Entering one of these ends the menu music. Level 10 is not among them: the music plays on
// into it.
constexpr std::array<std::string_view, 9> kScenesWithoutMenuMusic = {
    "level1", "level2", "level3", "level4", "level5", "level6", "level7", "level8", "level9"};

bool endsMenuMusic(std::string_view scene) {
  for (std::string_view s : kScenesWithoutMenuMusic)
    if (s == scene) return true;
  return false;
}

}  // namespace

void music::start() {
  if (instance(engine()) && instance(engine()).get() != this)
    engine().destroy(&object());
  else
    instance(engine()) = this;
  engine().dontDestroyOnLoad(&object());
}

void music::update() {
  if (endsMenuMusic(engine().activeSceneName())) engine().destroy(&object());
}

void music::stoped() {
  engine().destroy(&object());
}

void registerMusic(engine::TypeRegistry& registry) {
  registry.add<music>("music", [](auto& t) {
    t.field("musicprefeb", &music::musicprefeb);
    t.op("stoped", &music::stoped);
  });
}

}  // namespace game
