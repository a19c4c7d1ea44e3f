#include "flow/game_analy_call.h"

#include <string>

#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

namespace {

// Where the level tag goes: the progression events carry it as their value, the design events
// as their parameter name.
enum class TagIn { Value, Param };

struct StandardEvent {
  const char* event;
  const char* text;  // the parameter name, or the value of a design event
  TagIn tag;
};

constexpr StandardEvent kStandardSet[] = {
    {"LevelProgression", "Started", TagIn::Value},
    {"LevelProgression", "Completed", TagIn::Value},
    {"LevelProgression", "Failed", TagIn::Value},
    {"LevelDesignEvents", ": PauseClicked", TagIn::Param},
    {"LevelDesignEvents", ": NextClicked", TagIn::Param},
    {"MainMenuDesignEvents", ": PlayClicked", TagIn::Param},
    {"MainMenuDesignEvents", ": MoreAppsClicked", TagIn::Param},
    {"MainMenuDesignEvents", ": RateUsClicked", TagIn::Param},
};

}  // namespace

void GameAnalyCall::start() {
  for (const StandardEvent& ev : kStandardSet) {
    const std::string tag = "Level" + std::to_string(engine().activeSceneIndex());
    if (ev.tag == TagIn::Value)
      analytics::logEvent(engine(), ev.event, ev.text, tag);
    else
      analytics::logEvent(engine(), ev.event, tag, ev.text);
  }
}

void registerGameAnalyCall(engine::TypeRegistry& registry) {
  registry.add<GameAnalyCall>("GameAnalyCall", [](auto&) {});
}

}  // namespace game
