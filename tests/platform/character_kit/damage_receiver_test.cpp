// Hit points on a plain object: at 0 it switches its object off, or destroys it.
#include "platform/character_kit/damage_receiver.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(DamageReceiver, GoesAtZero) {
  for (bool destroy : {false, true}) {
    engine::Engine e;
    engine::Object& o = e.createObject("Crate");
    auto& r = o.addComponent<kit::DamageReceiver>();
    r.hitPoints = 30;
    r.destroyOnDeath = destroy;
    r.takeDamage(20, nullptr, false);
    EXPECT_TRUE(o.activeSelf());
    EXPECT_TRUE(engine::callOperation(r, "ApplyDamage", 10.0f));
    EXPECT_EQ(r.hitsTaken, 2);
    EXPECT_EQ(r.hitPoints, 0);
    e.step(0.02f);  // a destroyed object goes at the end of the frame
    EXPECT_EQ(e.find("Crate"), nullptr) << (destroy ? "destroyed" : "switched off");
    EXPECT_EQ(e.findByPath("Crate") != nullptr, !destroy);
  }
}

}  // namespace
