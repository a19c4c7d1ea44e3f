#pragma once
// Shows the Chinese or the English picture on its object's image, following the live language.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/widgets/image.h"

namespace game {

class LocalizationImage : public engine::Component {
 public:
  std::string key;  // the language last applied; overwritten at start
  engine::Picture zh;
  engine::Picture en;

  void start() override;
  void update() override;

 private:
  void apply();
};

}  // namespace game
