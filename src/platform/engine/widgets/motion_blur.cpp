#include "platform/engine/widgets/motion_blur.h"

namespace engine {
namespace {
const Registration<MotionBlur> reg("MotionBlur",
                                   [](auto& t) { t.field("blurAmount", &MotionBlur::blurAmount); });
}
}  // namespace engine
