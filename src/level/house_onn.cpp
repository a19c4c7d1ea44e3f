#include "level/house_onn.h"

#include "level/level_outcome.h"
#include "platform/engine/collider.h"

namespace {
const engine::Registration<houseonn> reg("houseonn", [](auto& t) {
  t.field("nextpoint", &houseonn::nextpoint, "next waypoint");
  t.field("house", &houseonn::house, "house to reveal");
});
}  // namespace

void houseonn::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  level::setActive(house, true);
  level::setActive(nextpoint, true);
  engine().destroy(&object());
}
