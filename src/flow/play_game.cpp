#include "flow/play_game.h"

void playgame::play() {
  if (item) item->setActive(true);
  if (me) me->setActive(false);
}

namespace {
const engine::Registration<playgame> reg("playgame", [](auto& t) {
  t.field("item", &playgame::item, "shown by play");
  t.field("me", &playgame::me, "hidden by play");
  t.op("play", &playgame::play);
});
}
