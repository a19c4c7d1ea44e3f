#include "platform/engine/widgets/layout_group.h"

namespace engine {
namespace {
const Registration<HorizontalLayoutGroup> reg("HorizontalLayoutGroup", [](auto& t) {
  t.field("spacing", &HorizontalLayoutGroup::spacing);
  t.field("padding", &HorizontalLayoutGroup::padding);
});
}
}  // namespace engine
