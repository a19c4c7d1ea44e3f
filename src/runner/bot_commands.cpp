// The runner's `autoplay ...` commands, which hand the player to the bot (bot.h):
//   autoplay SECONDS     the bot plays for that long, ending early once the level ends or the
//                        player dies; a trace record `autoplay` {seconds, result} tells how it
//                        ended: "level ended" (also when the level loads another scene, as
//                        the last level's way out does), "player died" or "time up"
//   autoplay goal PATH   the bot's goal from now on (instead of the level's BotGoal steps)
//   playtest SECONDS ATTEMPTS
//                        the bot plays the level as a person (Bot::person) for at most SECONDS
//                        of real time, going again after a loss up to ATTEMPTS goes in all: it
//                        looks at the failed panel a while, presses its Restart, reads the
//                        reloaded level's briefing and closes it with a key. A record
//                        `playtest.attempt` {attempt, result, won} a go and `playtest` {won,
//                        seconds, deaths} at the end.
#include <cmath>

#include "platform/character_kit/bot.h"
#include "platform/character_kit/input_control.h"
#include "platform/engine/input.h"
#include "platform/engine/widgets/button.h"
#include "runner/commands.h"

namespace kit {
namespace {

using runner::Args;
using runner::Context;

// The bot rides on the object of the scene's first InputControl, the one the `input` command
// drives.
Bot& botOf(Context& ctx) {
  InputControl* input = nullptr;
  for (engine::Object* r : ctx.engine().roots())
    if ((input = r->getComponentInChildren<InputControl>(true))) break;
  if (!input) runner::fail("autoplay: no InputControl component in the scene");
  engine::Object& o = input->object();
  if (Bot* b = o.getComponent<Bot>()) return *b;
  return o.addComponent<Bot>();
}

void autoplay(Context& ctx, const Args& a) {
  Bot& bot = botOf(ctx);
  if (a[0].text == "goal") {
    bot.goal = &runner::objectAt(ctx, a[1]);
    return;
  }
  const double seconds = runner::numberArg(a[0], "seconds");
  const long frames = static_cast<long>(std::ceil(seconds / ctx.frameTime() - 1e-3));
  bot.begin();
  // The level may load another scene, which takes the bot with the player.
  engine::Ref<Bot> playing = &bot;
  long played = 0;
  while (played < frames && playing && !playing->finished()) {
    ctx.stepFrames(1);
    ++played;
  }
  std::string result = "level ended";
  if (Bot* b = playing.get()) {
    result = b->finished() ? b->stopReason : "time up";
    b->end();
  }
  ctx.engine().trace().emit(
      runner::runner_trace::kAutoplay,
      {{"seconds", std::round(static_cast<double>(played) * ctx.frameTime() * 1e6) / 1e6},
       {"result", result}});
}

constexpr double kLookAtFailedSeconds = 2;  // before pressing Restart
constexpr double kReloadSeconds = 1;
constexpr double kReadBriefSeconds = 4;  // a person reads the briefing

bool levelWon(engine::Engine& e) {
  if (e.activeSceneName() == "endscene") return true;  // the last level's way out
  const engine::Object* cleared = e.findByPath("Canvas/LevelCleared");
  return cleared && cleared->activeInHierarchy();
}

void seconds(Context& ctx, double s) {
  ctx.stepFrames(static_cast<long>(std::ceil(s / ctx.frameTime() - 1e-3)));
}

void tapKey(Context& ctx, engine::Key k) {
  ctx.engine().input().press(k);
  ctx.stepFrames(1);
  ctx.engine().input().release(k);
  ctx.stepFrames(2);
}

// A person's play-through: goes until a win, the time or the goes run out.
void playtest(Context& ctx, const Args& a) {
  const double limit = runner::numberArg(a[0], "seconds");
  const int attempts = static_cast<int>(runner::numberArg(a[1], "attempts"));
  engine::Engine& e = ctx.engine();
  const double start = e.time().realTime;
  int deaths = 0;
  bool won = false;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    Bot& bot = botOf(ctx);  // a new one on the player of a reloaded level
    bot.person = true;
    bot.begin();
    engine::Ref<Bot> playing = &bot;
    while (playing && !playing->finished() && e.time().realTime - start < limit) ctx.stepFrames(1);
    const std::string result = !playing              ? "level ended"
                               : playing->finished() ? playing->stopReason
                                                     : "time up";
    if (Bot* b = playing.get()) b->end();
    won = levelWon(e);
    e.trace().emit(runner::runner_trace::kPlaytestAttempt,
                   {{"attempt", attempt}, {"result", result}, {"won", won}});
    if (won || result == "time up") break;
    ++deaths;  // killed, or the level lost another way (time, friends)
    if (attempt == attempts) break;
    seconds(ctx, kLookAtFailedSeconds);
    const engine::Object* restart = e.findByPath("Canvas/LevelFailed/Restart");
    auto* button = restart ? restart->getComponent<engine::Button>() : nullptr;
    if (!button || !restart->activeInHierarchy() || !button->click()) break;
    seconds(ctx, kReloadSeconds);
    seconds(ctx, kReadBriefSeconds);
    tapKey(ctx, engine::Key::Return);
  }
  const double played = e.time().realTime - start;
  e.trace().emit(runner::runner_trace::kPlaytest,
                 {{"won", won}, {"seconds", std::round(played * 10) / 10}, {"deaths", deaths}});
}

void checkPlaytest(const Args& a) {
  runner::expectArgs(a, 2, 2, "playtest SECONDS ATTEMPTS");
  if (runner::numberArg(a[0], "seconds") <= 0) runner::fail("playtest: seconds must be above 0");
  if (runner::numberArg(a[1], "attempts") < 1) runner::fail("playtest: at least one attempt");
}

void check(const Args& a) {
  if (!a.empty() && a[0].text == "goal") {
    runner::expectArgs(a, 2, 2, "autoplay goal PATH");
    return;
  }
  runner::expectArgs(a, 1, 1, "autoplay SECONDS | autoplay goal PATH");
  if (runner::numberArg(a[0], "seconds") < 0) runner::fail("autoplay: seconds below 0");
}

}  // namespace
}  // namespace kit

void runner::registerBotCommands() {
  registerCommand("autoplay", kit::autoplay, Setup::No, kit::check);
  registerCommand("playtest", kit::playtest, Setup::No, kit::checkPlaytest);
}
