#include "platform/engine/widgets/rect_transform.h"

namespace engine {
namespace {
const Registration<RectTransform> reg("RectTransform", [](auto& t) {
  t.field("width", &RectTransform::width);
  t.field("height", &RectTransform::height);
});
}
}  // namespace engine
