#pragma once
// The level-select screen's lock images and unlock operations: mirrors the unlock keys of
// levels 2 to 10 and hides the locks of the unlocked levels among 2 to 5.
#include <string>
#include <string_view>
#include <vector>

#include "game/shared_names.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_local.h"
#include "platform/engine/widgets/button.h"

namespace game {

class GetUnclockLevel : public engine::Component {
 public:
  static constexpr int kFirstKeyedLevel = names::kFirstKeyedLevel;
  static constexpr int kLastKeyedLevel = names::kLastKeyedLevel;
  static constexpr int kLastLockedLevel = 5;    // locks shown for levels 2 to 5 only
  static constexpr int kLastRewardedLevel = 7;  // RewardComplete and UnlockedAllLevels reach 7
  static constexpr std::string_view kLevelsUnlockedKey = names::kLevelsUnlockedKey;

  // The component of the level-select scene now loaded; the video callbacks reach it here.
  static engine::EngineLocal<engine::Ref<GetUnclockLevel>> Instance;

  engine::Ref<engine::Button> Button_Level_2, Button_Level_3, Button_Level_4, Button_Level_5,
      Button_Level_6, Button_Level_7, Button_Level_8, Button_Level_9, Button_Level_10;
  std::vector<engine::Ref<engine::Object>> LevelLocks;  // element k - 1 covers level k
  // Scene data may rename a key; ContentNames checks that it names one of names::kUnlockKeys.
  std::string level_name2{names::unlockKey(2)}, level_name3{names::unlockKey(3)},
      level_name4{names::unlockKey(4)}, level_name5{names::unlockKey(5)},
      level_name6{names::unlockKey(6)}, level_name7{names::unlockKey(7)},
      level_name8{names::unlockKey(8)}, level_name9{names::unlockKey(9)},
      level_name10{names::unlockKey(10)};
  int level2 = 0, level3 = 0, level4 = 0, level5 = 0, level6 = 0, level7 = 0, level8 = 0,
      level9 = 0, level10 = 0;
  int LevelsUnlocked = 1;

  void awake() override;
  void start() override;

  void CheckLevels();
  void UnlockLevels(const std::string& key, int value);
  void RewardComplete();
  void UnlockedAllLevels();
  // The screen's unlock-next button: asks for a rewarded video whose reward operation is
  // RewardComplete, so the unlock waits for the host's grant.
  void UnlockNextByVideo();

  // Level k's button, key name and value field (k in 2..10).
  engine::Ref<engine::Button>& buttonOf(int level);
  std::string& keyOf(int level);
  int& valueOf(int level);

 private:
  void hideLock(int level);
};

}  // namespace game
