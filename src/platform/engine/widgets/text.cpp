#include "platform/engine/widgets/text.h"

namespace engine {
namespace {
const Registration<Text> reg("Text", [](auto& t) {
  t.field("text", &Text::text);
  t.field("color", &Text::color);
  t.field("fontSize", &Text::fontSize);
});
}
}  // namespace engine
