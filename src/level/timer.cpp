#include "level/timer.h"

#include <algorithm>

#include "game/shared_names.h"
#include "level/level_outcome.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerTimer(engine::TypeRegistry& registry) {
  registry.add<timer>("timer", [](auto& t) {
    t.field("TimeOfLevel", &timer::TimeOfLevel, "seconds left; counted down in game time");
    t.field("TimerText", &timer::TimerText, "text showing the time left");
    t.field("failed", &timer::failed, "level-failed panel");
    t.field("onscreen", &timer::onscreen, "on-screen HUD");
    t.field("script", &timer::script, "gameplay object");
    t.field("addshow", &timer::addshow, "the advert step has been done");
    t.op("ads", &timer::ads);
  });
}
namespace {

// The largest float below 2^31: a time from scene data beyond it would not fit the whole
// seconds, so it shows as this many.
constexpr float kMaxWholeSeconds = 2147483520.0f;

int wholeSeconds(float seconds) {
  return static_cast<int>(std::min(seconds, kMaxWholeSeconds));
}
}  // namespace

std::string timer::ToMiutesSeconds(int time) {
  const int minutes = time / 60;
  const int seconds = time - 60 * minutes;
  return std::to_string(minutes) + (seconds >= 10 ? " : " : " : 0") + std::to_string(seconds);
}

void timer::update() {
  TimeOfLevel -= engine().deltaTime();
  if (TimeOfLevel > 0) {
    if (TimerText) TimerText->text = ToMiutesSeconds(wholeSeconds(TimeOfLevel));
    return;
  }
  timeUp();
}

// Repeats every frame once the time is up; only the first frame asks for the advert and logs.
void timer::timeUp() {
  level::setActive(onscreen, false);
  level::setActive(failed, true);
  if (!addshow) {
    ads();
    addshow = true;
  }
  engine().audio().listenerPaused = true;
  engine().setTimeScale(0);
  if (!outcomeLogged_) {
    outcomeLogged_ = true;
    level::logProgression(engine(), "Failed");
  }
}

void timer::ads() {
  level::setActive(script, false);
  engine().setTimeScale(0);
  ads::requestInterstitial(engine(), names::kAdLevelOutcome);
}

}  // namespace game
