/*
 * Plays the closing words, the climbing roll and a still hold on one clock of unscaled time, so
 * the game's time scale does not affect them. The end of that clock and the skip keys both lead to
 * Skip, which fills the bar for the scene to react to, or goes home directly when there is no bar.
 */
#include "flow/end_credits.h"

#include <algorithm>

namespace game {

void registerEndCredits(engine::TypeRegistry& registry) {
  registry.add<EndCredits>("EndCredits", [](auto& t) {
    t.field("intro", &EndCredits::intro, "the closing words, shown before the roll");
    t.field("introSeconds", &EndCredits::introSeconds, "seconds the closing words show");
    t.field("roll", &EndCredits::roll, "panel of credit lines that climbs the screen");
    t.field("rollSpeed", &EndCredits::rollSpeed, "pixels a second");
    t.field("rollDistance", &EndCredits::rollDistance, "pixels the roll climbs in all");
    t.field("holdSeconds", &EndCredits::holdSeconds, "seconds still at the end before going home");
    t.field("flow", &EndCredits::flow, "the scene's controller, whose home goes to the main menu");
    t.field("bar", &EndCredits::bar,
            "progress bar; filled to 1 on going home, for the scene's gamestart1 to load the menu");
    t.field("finished", &EndCredits::finished);
    t.op("Skip", &EndCredits::Skip);
  });
}
namespace {

constexpr float kUnwatchedBarSeconds = 0.5f;
constexpr engine::Key kSkipKeys[] = {engine::Key::Escape, engine::Key::Space, engine::Key::Return};
}  // namespace

void EndCredits::start() {
  // The starting height is kept so that update can place the roll from elapsed time instead of
  // adding up small moves.
  if (roll) rollStart_ = roll->transform().localPosition().y;
}

void EndCredits::update() {
  if (finished) {
    // A full bar that nothing watches must not leave the player stuck in the credits.
    finishedFor_ += engine().time().unscaledDeltaTime;
    // Only needed with a bar, since Skip has already gone home without one; wentHome_ keeps the
    // load from being asked for again each frame.
    if (bar && !wentHome_ && finishedFor_ > kUnwatchedBarSeconds) goHome();
    return;
  }
  const engine::Input& in = engine().input();
  if (std::any_of(std::begin(kSkipKeys), std::end(kSkipKeys),
                  [&](engine::Key k) { return in.getKeyDown(k); })) {
    Skip();
    return;
  }
  elapsed_ += engine().time().unscaledDeltaTime;
  // Short of 1 until the very end: a full bar is what sends the scene home.
  if (bar) bar->setFillAmount(std::min(elapsed_ / totalSeconds(), 0.999f));
  if (elapsed_ < introSeconds) return;
  if (intro && intro->activeSelf()) intro->setActive(false);
  // Capped so the roll stands still during the hold. With 3 s of intro and 1000 pixels at 50 a
  // second, 10 s in gives 7 s of rolling, or 350 pixels; from 23 s on it stays at 1000.
  const float rolling = std::min(elapsed_ - introSeconds, rollSeconds());
  if (roll) {
    engine::Vec3 p = roll->transform().localPosition();
    p.y = rollStart_ + rolling * rollSpeed;
    roll->transform().setLocalPosition(p);
  }
  if (elapsed_ >= totalSeconds()) Skip();
}

// A speed of zero or less gives no rolling time, which avoids the division and leads straight to
// the hold.
float EndCredits::rollSeconds() const {
  return rollSpeed > 0 ? rollDistance / rollSpeed : 0;
}

// The floor of a millisecond keeps update from dividing by zero when all the durations are 0.
float EndCredits::totalSeconds() const {
  return std::max(introSeconds + rollSeconds() + holdSeconds, 1e-3f);
}

// finished is set first and checked on entry, so a repeated press cannot trigger the ending twice.
void EndCredits::Skip() {
  if (finished) return;
  finished = true;
  if (bar)
    bar->setFillAmount(1);
  else
    goHome();
}

// The fallback loads the menu scene without touching the time scale, which home would set to 1.
void EndCredits::goHome() {
  wentHome_ = true;
  if (flow)
    flow->home();
  else
    engine().loadScene("start");
}

}  // namespace game
