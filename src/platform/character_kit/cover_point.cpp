/*
 * Makes the cover point known to the type registry under its name, with its two settings as
 * described fields.
 */
#include "platform/character_kit/cover_point.h"

#include "platform/engine/type_registry.h"

namespace kit {

void registerCoverPoint(engine::TypeRegistry& registry) {
  registry.add<CoverPoint>("CoverPoint", [](auto& t) {
    t.field("height", &CoverPoint::height, "of the shield above the ground, metres");
    t.field("peek", &CoverPoint::peek, "local offset stepped to, to fire; zero: stands up");
  });
}

}  // namespace kit
