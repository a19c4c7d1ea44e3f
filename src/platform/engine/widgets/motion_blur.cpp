/*
 * Registers the blur amount as the effect's one field; no blurring is done here.
 */
#include "platform/engine/widgets/motion_blur.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerMotionBlur(engine::TypeRegistry& registry) {
  registry.add<MotionBlur>("MotionBlur",
                           [](auto& t) { t.field("blurAmount", &MotionBlur::blurAmount); });
}
}  // namespace engine
