#include "platform/character_kit/bot_goal.h"

#include "platform/engine/type_registry.h"

namespace kit {

std::optional<BotAction> botActionFromName(std::string_view name) {
  if (name == "reach") return BotAction::Reach;
  if (name == "use") return BotAction::Use;
  if (name == "hold") return BotAction::Hold;
  if (name == "clear") return BotAction::Clear;
  if (name == "drive") return BotAction::Drive;
  if (name == "shoot") return BotAction::Shoot;
  if (name == "order") return BotAction::Order;
  return std::nullopt;
}

std::optional<BotAction> BotGoal::parsedAction() {
  auto a = botActionFromName(action);
  if (!a && !std::exchange(warned_, true))
    engine().logError("BotGoal on '" + object().name() + "': unknown action '" + action +
                      "' (reach, use, hold, clear, drive, shoot or order)");
  return a;
}

void registerBotGoal(engine::TypeRegistry& registry) {
  registry.add<BotGoal>("BotGoal", [](auto& t) {
    t.field("action", &BotGoal::action, "reach, use, hold, clear, drive, shoot or order");
    t.field("order", &BotGoal::order, "lower goes first");
    t.field("radius", &BotGoal::radius, "this close on the ground plane counts");
    t.field("holdSeconds", &BotGoal::holdSeconds, "hold: how long use is held");
    t.field("driveTo", &BotGoal::driveTo, "drive: where the car is taken");
    t.field("done", &BotGoal::done, "set by the bot once the step is met");
  });
}

}  // namespace kit
