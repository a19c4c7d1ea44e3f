// FPSPlayer: the rewarded-video boosts (full health, doubled weapon damage, the level won at
// once) and the level's trigger volumes "box" (the level is won) and "cuts" (the closing scene).
#include "game/shared_names.h"
#include "host/constant.h"
#include "host/reward_controller.h"
#include "platform/engine/engine.h"
#include "player/fps_player.h"

namespace game {

namespace {

constexpr float kDamageRewardPause = 3;  // seconds before the damage reward is offered again
constexpr const char* kClosingScene = "endscene";

}  // namespace

void FPSPlayer::GetHealthReward() {
  openRewardVideo(&FPSPlayer::grantHealth);
}

void FPSPlayer::GetDamageReward() {
  openRewardVideo(&FPSPlayer::grantDamage);
}

void FPSPlayer::GetMissionReward() {
  openRewardVideo(&FPSPlayer::grantMission);
}

void FPSPlayer::ShowDamageReward() {
  if (engine::Object* button = damageReward.get()) button->setActive(true);
}

// The callback holds the player weakly: the host may report the video after the level is gone.
void FPSPlayer::openRewardVideo(void (FPSPlayer::*grant)()) {
  Constant* bridge = Constant::instance(engine()).get();
  if (!bridge) {
    engine().logError("FPSPlayer: no Constant bridge to show a rewarded video");
    return;
  }
  engine::Ref<FPSPlayer> self = this;
  bridge->openVideo([self, grant] {
    if (FPSPlayer* p = self.get()) (p->*grant)();
  });
}

// The displays follow with the next frame's HUD step and the next heal or hit.
void FPSPlayer::grantHealth() {
  engine().log("恢复健康值");
  hitPoints = maximumHitPoints;
}

void FPSPlayer::grantDamage() {
  if (engine::Object* button = damageReward.get()) button->setActive(false);
  engine().log("伤害提升");
  if (kit::WeaponBehavior* w = kit::WeaponBehavior::Instance(engine()).get()) w->DoubleDamage();
  invoke("ShowDamageReward", kDamageRewardPause);
  if (Constant* bridge = Constant::instance(engine()).get()) bridge->showTip("武器伤害已提升");
}

// The level goes on behind the panel: no advert, no freeze, no progress recorded here. The panel
// shows alone: the pause panel the video was asked from (and the level's own prompts) would
// read through it.
void FPSPlayer::grantMission() {
  engine().log("立即完成关卡");
  if (engine::Object* panel = cleared.get()) {
    if (engine::Object* canvas = panel->parent())
      for (engine::Object* o : canvas->children())
        if (o != panel) o->setActive(false);
    panel->setActive(true);
  }
  if (engine::Object* hud = onscreen.get()) hud->setActive(false);
  engine().log("游戏结束");
  RewardController::Report(engine(), names::kPanelLevelOver);
}

void FPSPlayer::onTriggerEnter(engine::Collider& other) {
  const engine::Object& o = other.object();
  if (o.compareTag("box"))
    EndLevel(cleared.get());
  else if (o.compareTag("cuts"))
    engine().loadScene(kClosingScene);
}

}  // namespace game
