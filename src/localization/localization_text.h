#pragma once
// Keeps the text label of its object on the live language's text for `key`.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/widgets/text.h"

namespace game {

class LocalizationText : public engine::Component {
 public:
  std::string key = " ";

  void start() override;
  void update() override;

 private:
  void applyIfChanged();

  engine::Ref<engine::Text> label_;
};

}  // namespace game
