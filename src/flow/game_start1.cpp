#include "flow/game_start1.h"

void gamestart1::start() {
  engine().setTimeScale(1);
}

void gamestart1::update() {
  if (bar && bar->fillAmount() == 1.0f) engine().loadScene("start");
}

namespace {
const engine::Registration<gamestart1> reg("gamestart1", [](auto& t) {
  t.field("bar", &gamestart1::bar, "loading bar watched every frame");
});
}
