/*
 * Runs one numbered level button. At start it finds its lock and label, prints its number and
 * hooks up its own click; each physics step then shows or hides the lock, and a click loads the
 * level, offers a video or shows a tip. The stored progress number is the shared state and is read
 * afresh each time, so the video's callback only has to write that key.
 */
#include "flow/level_select_btn.h"

#include <string>

#include "host/constant.h"
#include "host/reward_controller.h"
#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/button.h"

namespace game {

void registerLevelSelectBtn(engine::TypeRegistry& registry) {
  registry.add<LevelSelectBtn>("LevelSelectBtn", [](auto& t) {
    t.field("levelName", &LevelSelectBtn::levelName, "level number; its scene is named by it");
    t.field("lockImg", &LevelSelectBtn::lockImg, "lock image; child \"Lock\" when unset");
    t.field("buttonNum", &LevelSelectBtn::buttonNum, "number label; child \"Num\" when unset");
  });
}
namespace {

Constant* bridge(engine::Engine& e) {
  Constant* c = Constant::instance(e).get();
  if (!c) e.logError("LevelSelectBtn: no Constant bridge is registered");
  return c;
}

// A missing controller counts as videos switched off.
bool rewardedVideosOn(engine::Engine& e) {
  RewardController* rewards = RewardController::Instance(e).get();
  return rewards && rewards->isReward;
}
}  // namespace

// An absent key reads as 1, so level 1 starts open and level 2 locked.
int LevelSelectBtn::unlockedUpTo() const {
  return engine().prefs().getInt(kUnlockLevelKey, 1);
}

void LevelSelectBtn::start() {
  if (!lockImg) lockImg = object().findChild("Lock");
  if (!buttonNum) {
    engine::Object* num = object().findChild("Num");
    buttonNum = num ? num->getComponent<engine::Text>() : nullptr;
  }
  if (buttonNum) buttonNum->text = std::to_string(levelName);
  if (levelName == 1) {
    if (lockImg) lockImg->setActive(false);
    // An absent key already reads as 1 and is not created.
    if (unlockedUpTo() == 0) engine().prefs().setInt(kUnlockLevelKey, 1);
  }
  if (engine::Button* button = getComponent<engine::Button>()) {
    engine::Ref<LevelSelectBtn> self = this;
    button->addListener([self] {
      if (self) self->OnClick();
    });
  }
}

// Re-read at every physics step, so the lock follows any writer of the key within one step.
void LevelSelectBtn::fixedUpdate() {
  if (!lockImg) return;
  bool locked = unlockedUpTo() < levelName;
  // The lock is touched only when its state differs from the wanted one.
  if (locked != lockImg->activeSelf()) lockImg->setActive(locked);
}

void LevelSelectBtn::OnClick() {
  int unlocked = unlockedUpTo();
  if (unlocked >= levelName) {
    engine().loadScene(std::to_string(levelName));
    engine().prefs().setInt(kCurrentLevelKey, levelName);
  } else if (!rewardedVideosOn(engine())) {
    showTip("关卡还未解锁", "Levels have not been unlocked");
  } else if (levelName == unlocked + 1) {
    // With 3 stored, only button 4 gets here; button 5 gets the tip below.
    offerUnlockVideo();
  } else {
    showTip("请先解锁之前的关卡", "Please unlock the previous level first");
  }
}

void LevelSelectBtn::showTip(const char* chinese, const char* english) {
  bool zh = LocalizationManager::GetInstance(engine()).language == LocalizationManager::chinese;
  if (Constant* c = bridge(engine())) c->showTip(zh ? chinese : english);
}

// The level is not started: the lock goes at the next physics step and a second tap enters.
void LevelSelectBtn::offerUnlockVideo() {
  Constant* c = bridge(engine());
  if (!c) return;
  engine::Engine* run = &engine();
  // The callback takes the engine and a copy of the number rather than this component, so it does
  // not depend on the button still existing when the video is reported.
  int level = levelName;
  c->openVideo([run, level] {
    run->log("解锁新关卡");
    run->prefs().setInt(kUnlockLevelKey, level);
  });
}

}  // namespace game
