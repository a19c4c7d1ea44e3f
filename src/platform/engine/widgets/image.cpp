/*
 * Keeps an image's fill amount in range when set from code, and registers the image's fields.
 */
#include "platform/engine/widgets/image.h"
#include "platform/engine/type_registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::setFillAmount(float f) {
  // NaN is handled first because clamp would let it through: every comparison with it is false.
  fillAmount_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

void Image::reflect(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite);
  t.field("overrideSprite", &Image::overrideSprite);
  t.field("color", &Image::color);
  t.field("fillAmount", &Image::fillAmount_, "0..1");
}

void registerImage(engine::TypeRegistry& registry) {
  registry.add<Image>("Image", [](auto& t) { Image::reflect(t); });
}

}  // namespace engine
