/*
 * Shows one object and hides another when play is called; either reference may be unset, and is
 * then skipped.
 */
#include "flow/play_game.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void playgame::play() {
  if (item) item->setActive(true);
  if (me) me->setActive(false);
}

void registerPlayGame(engine::TypeRegistry& registry) {
  registry.add<playgame>("playgame", [](auto& t) {
    t.field("item", &playgame::item, "shown by play");
    t.field("me", &playgame::me, "hidden by play");
    t.op("play", &playgame::play);
  });
}

}  // namespace game
