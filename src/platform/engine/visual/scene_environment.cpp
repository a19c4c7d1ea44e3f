#include "platform/engine/visual/scene_environment.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerSceneEnvironment(engine::TypeRegistry& registry) {
  registry.add<SceneEnvironment>("SceneEnvironment", [](auto& t) {
    t.field("skyTop", &SceneEnvironment::skyTop);
    t.field("skyHorizon", &SceneEnvironment::skyHorizon);
    t.field("ground", &SceneEnvironment::ground);
    t.field("fogColor", &SceneEnvironment::fogColor);
    t.field("fogStart", &SceneEnvironment::fogStart, "metres");
    // By this rule the defaults, 40 and 220, give fog, while a fogEnd of 40 with the same start
    // gives none.
    t.field("fogEnd", &SceneEnvironment::fogEnd, "metres; at or below fogStart: no fog");
    t.field("standIns", &SceneEnvironment::standIns, "draw undressed colliders in a plain look");
  });
}
}  // namespace engine
