#pragma once
// A prompt on the screen that closes itself once its moment has passed: when the object it is
// about goes (switched off or destroyed), or when one of the level's outcome panels shows.
#include <vector>

#include "platform/engine/component.h"

namespace game {

class PromptUntil : public engine::Component {
 public:
  engine::Ref<engine::Object> about;                  // the prompt goes with it
  std::vector<engine::Ref<engine::Object>> outcomes;  // any of these showing closes it

  void onEnable() override;
  void update() override;

 private:
  bool hadAbout_ = false;  // `about` was set when the prompt opened
};

}  // namespace game
