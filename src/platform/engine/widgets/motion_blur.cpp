#include "platform/engine/widgets/motion_blur.h"

namespace engine {
void registerMotionBlur(engine::TypeRegistry& registry) {
  registry.add<MotionBlur>("MotionBlur",
                                     [](auto& t) { t.field("blurAmount", &MotionBlur::blurAmount); });
}
}  // namespace engine
