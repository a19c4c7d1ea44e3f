/*
 * Polls a loading bar and swaps the loading screen for the start panel once it is full.
 */
#include "flow/game_start.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void gamestart::start() {
  engine().setTimeScale(1);
}

// Only a fill of exactly 1 counts: a bar at 0.999 is still loading.
void gamestart::update() {
  if (!bar || bar->fillAmount() != 1.0f) return;
  // The swap is repeated on every frame the bar stays full, so a start panel hidden meanwhile
  // comes back on the next update.
  if (start_) start_->setActive(true);
  if (loading) loading->setActive(false);
}

void registerGameStart(engine::TypeRegistry& registry) {
  registry.add<gamestart>("gamestart", [](auto& t) {
    t.field("start", &gamestart::start_, "start panel, shown when the bar is full");
    t.field("loading", &gamestart::loading, "loading screen, hidden when the bar is full");
    t.field("bar", &gamestart::bar, "loading bar watched every frame");
  });
}

}  // namespace game
