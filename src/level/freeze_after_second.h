#pragma once
// The reference holders' shared freeze: one second of game time after it starts, the gameplay
// object goes off and the game stands still. No panel, no advert, no event.
#include "platform/engine/component.h"

namespace game {

namespace level {

engine::Routine freezeAfterSecond(engine::Engine& e, engine::Ref<engine::Object> scripts);

}  // namespace level

}  // namespace game
