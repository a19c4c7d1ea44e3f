/*
 * Registers the light component as "Light" and binds its five public data members to field names,
 * four of them with help text. No lighting is computed here.
 */
#include "platform/engine/visual/light.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerLight(engine::TypeRegistry& registry) {
  registry.add<Light>("Light", [](auto& t) {
    t.field("kind", &Light::kind, "sun, ambient, point or spot");
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range, "metres at which a point or spot light fades out");
    t.field("spotAngle", &Light::spotAngle, "full cone angle of a spot, degrees");
  });
}
}  // namespace engine
