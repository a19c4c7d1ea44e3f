// The runner's `autoplay ...` commands, which hand the player to the bot (bot.h):
//   autoplay SECONDS     the bot plays for that long, ending early once the level ends or the
//                        player dies; a trace record `autoplay` {seconds, result} tells how it
//                        ended: "level ended" (also when the level loads another scene, as
//                        the last level's way out does), "player died" or "time up"
//   autoplay goal PATH   the bot's goal from now on (instead of the level's BotGoal steps)
#include <cmath>

#include "platform/character_kit/bot.h"
#include "platform/character_kit/input_control.h"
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
}
