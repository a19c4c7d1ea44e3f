#pragma once
// A self-contained numbered level button of the second level-select scheme: one progress key
// "UnlockLevel" for the whole row, levels named by their bare number.
#include "platform/engine/component.h"
#include "platform/engine/widgets/text.h"

namespace game {

class LevelSelectBtn : public engine::Component {
 public:
  static constexpr const char* kUnlockLevelKey = "UnlockLevel";
  static constexpr const char* kCurrentLevelKey = "Current_Level";

  int levelName = 1;  // the level number of this button
  engine::Ref<engine::Object> lockImg;
  engine::Ref<engine::Text> buttonNum;

  void start() override;
  void fixedUpdate() override;
  void OnClick();

 private:
  int unlockedUpTo() const;
  void showTip(const char* chinese, const char* english);
  void offerUnlockVideo();
};

}  // namespace game
