#pragma once
// A UI image: a picture, an optional override picture, a tint and a fill amount kept in 0..1.
#include "platform/engine/type_registry.h"

namespace engine {

class Image : public Component {
 public:
  Picture sprite;
  Picture overrideSprite;
  Color color = Color::white();

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);

  static void reflect(TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
