#include "level/countdown_beep.h"

#include <cmath>

namespace game {

void registerCountdownBeep(engine::TypeRegistry& registry) {
  registry.add<countdownbeep>("countdownbeep", [](auto& t) {
    t.field("lastSeconds", &countdownbeep::lastSeconds, "beeps in the last this many seconds");
    t.field("tickSound", &countdownbeep::tickSound, "each of the last seconds");
    t.field("endSound", &countdownbeep::endSound, "when the time is up");
  });
}

void countdownbeep::start() {
  timer_ = getComponent<timer>();
}

// A beep whenever the whole seconds the timer shows change to another of 10 … 1; the timer
// counts down before or after this in a frame, so a beep may come a frame late.
void countdownbeep::update() {
  const timer* t = timer_.get();
  if (!t || ended_) return;
  if (t->TimeOfLevel <= 0) {
    ended_ = true;
    engine().audio().playInterface(endSound.path, 1, object().name());
    return;
  }
  const int second = static_cast<int>(std::floor(t->TimeOfLevel));
  if (second < 1 || second > lastSeconds || second == shown_) return;
  shown_ = second;
  engine().audio().playInterface(tickSound.path, 1, object().name());
}

}  // namespace game
