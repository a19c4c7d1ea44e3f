#include "flow/difficulty_switch.h"

#include "game/shared_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"

namespace game {

int storedDifficulty(engine::Engine& e) {
  const int d = e.prefs().getInt(names::kDifficultyKey, names::kNormal);
  return d >= names::kEasy && d <= names::kHard ? d : names::kNormal;
}

// Normal is each level as it is set. Easy forgives: enemies hit less often and less hard, wait
// longer before the first shot, and the player heals while out of the fight. Hard is the other
// way, and never heals.
DifficultyScale difficultyScale(int difficulty) {
  switch (difficulty) {
    case names::kEasy:
      return {0.7f, 1.5f, true, 5, 10};
    case names::kHard:
      return {1.8f, 0.5f, false, 0, 0};
    default:
      return {1, 1, false, 0, 0};
  }
}

void DifficultySwitch::update() {
  const int d = storedDifficulty(engine());
  const std::pair<engine::Object*, int> buttons[] = {
      {easy.get(), names::kEasy}, {normal.get(), names::kNormal}, {hard.get(), names::kHard}};
  for (auto [button, shownFor] : buttons)
    if (button && button->activeSelf() != (d == shownFor)) button->setActive(d == shownFor);
}

void DifficultySwitch::Next() {
  Set((storedDifficulty(engine()) + 1) % 3);
}

void DifficultySwitch::Set(int difficulty) {
  if (difficulty < names::kEasy || difficulty > names::kHard) {
    engine().logError("difficulty " + std::to_string(difficulty) + " is none of 0, 1, 2");
    return;
  }
  engine().prefs().setInt(names::kDifficultyKey, difficulty);
  engine().trace().emit("difficulty.set", {{"difficulty", difficulty}});
  update();
}

void registerDifficultySwitch(engine::TypeRegistry& registry) {
  registry.add<DifficultySwitch>("DifficultySwitch", [](auto& t) {
    t.field("easy", &DifficultySwitch::easy, "button shown while the choice is easy");
    t.field("normal", &DifficultySwitch::normal, "button shown while the choice is normal");
    t.field("hard", &DifficultySwitch::hard, "button shown while the choice is hard");
    t.op("Next", &DifficultySwitch::Next);
    t.op("Set", &DifficultySwitch::Set);
  });
}

}  // namespace game
