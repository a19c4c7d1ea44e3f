// The level entry operations of controller: which levels can always be entered, which need
// their unlock key, when a locked level offers a rewarded video instead, and the two video
// rewards offered inside a level.
#include <string>

#include "flow/controller.h"
#include "flow/get_unclock_level.h"
#include "game/shared_names.h"
#include "host/constant.h"
#include "host/reward_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

namespace game {

engine::EngineLocal<std::array<std::function<void()>, 4>> controller::levelUnlockCallbacks;

namespace {

constexpr int kFirstGatedLevel = 2;
constexpr const char* kLockedTip = "该关卡还未解锁";
constexpr const char* kLevelSelectScene = "levelselect";

// The skip reward unlocks the level after the active one, for the first five levels only.
struct SkipUnlock {
  const char* activeScene;
  int level;
};
constexpr SkipUnlock kSkipUnlocks[] = {
    {"level1", 2}, {"level2", 3}, {"level3", 4}, {"level4", 5}, {"level5", 6}};

constexpr int kFirstUnlockedAll = 2;
constexpr int kLastUnlockedAll = 7;

Constant* bridge(engine::Engine& e) {
  Constant* c = Constant::instance(e).get();
  if (!c) e.logError("controller: no Constant bridge is registered");
  return c;
}

bool rewardedVideosOn(engine::Engine& e) {
  RewardController* rewards = RewardController::Instance(e).get();
  return rewards && rewards->isReward;
}

std::size_t gatedSlot(int level) {
  return static_cast<std::size_t>(level - kFirstGatedLevel);
}

// Captures only a key and a number, so copies handed to the bridge stay small. The key is
// written even when the player has left the level-select screen by the time the host reports:
// only the lock refresh needs the screen.
// The callbacks are the engine's own, so the engine they capture outlives them.
const std::function<void()>& unlockCallbackFor(engine::Engine& e, int level) {
  std::function<void()>& callback = controller::levelUnlockCallbacks(e)[gatedSlot(level)];
  if (!callback) {
    callback = [key = names::unlockKey(level), level, engine = &e] {
      if (GetUnclockLevel* screen = GetUnclockLevel::Instance(*engine).get()) {
        screen->engine().log("解锁新关卡");
        screen->UnlockLevels(std::string(key), level);
      } else if (Constant* c = Constant::instance(*engine).get()) {
        c->engine().log("解锁新关卡");
        c->engine().prefs().setInt(key, level);
      }
    };
  }
  return callback;
}

void unlockLevelAfter(engine::Engine& e, const std::string& activeScene) {
  for (const SkipUnlock& s : kSkipUnlocks) {
    if (activeScene != s.activeScene) continue;
    e.prefs().setInt(names::unlockKey(s.level), s.level);
    return;
  }
}

}  // namespace

void controller::level1() {
  RewardController::Report(engine(), names::kPanelLevelChosen);
  ShowHintPanel("level1");
}

void controller::level2() {
  enterGatedLevel(2);
}
void controller::level3() {
  enterGatedLevel(3);
}
void controller::level4() {
  enterGatedLevel(4);
}
void controller::level5() {
  enterGatedLevel(5);
}

// Unlocked: the hint panel. Locked: a video that only unlocks (the player taps again to enter),
// or the tip when this channel offers no videos.
void controller::enterGatedLevel(int level) {
  // A gated level's unlock key is also its scene's name.
  const std::string name(names::unlockKey(level));
  if (engine().prefs().getInt(name, 0) == level) {
    RewardController::Report(engine(), names::kPanelLevelChosen);
    ShowHintPanel(name);
    return;
  }
  Constant* c = bridge(engine());
  if (!c) return;
  if (!rewardedVideosOn(engine()))
    c->showTip(kLockedTip);
  else
    c->openVideo(unlockCallbackFor(engine(), level));
}

void controller::level6() {
  loadLevelAtOnce("level6", true);
}
void controller::level7() {
  loadLevelAtOnce("level7", true);
}
void controller::level8() {
  loadLevelAtOnce("level8", true);
}
void controller::level9() {
  loadLevelAtOnce("level9", true);
}
// The last level leaves the level-select panel up under the loading panel.
void controller::level10() {
  loadLevelAtOnce("level10", false);
}

void controller::loadLevelAtOnce(const char* sceneName, bool hideLevelSelect) {
  show(loading, "loading", true);
  bartrue = true;
  startRoutine(LoadLevelName(sceneName, true));
  if (hideLevelSelect) show(levelselect, "levelselect", false);
}

// The skip and next videos: a callback made per request that ends on the level-select screen.
// It holds the engine, not only this controller: a video granted after the level has been left
// (restarted, or the player went home) still logs, unlocks and goes on. The level it unlocks
// after is the one the video was asked for in, taken now: by the time the grant comes the
// active scene may be the menu, and the player would lose the reward they watched for.
void controller::openLevelExitVideo(const char* logLine, bool unlockNext) {
  Constant* c = bridge(engine());
  if (!c) return;
  engine::Ref<controller> self = this;
  engine::Engine* e = &engine();
  c->openVideo([self, e, logLine, unlockNext, level = e->activeSceneName()] {
    e->log(logLine);
    if (unlockNext) unlockLevelAfter(*e, level);
    if (controller* me = self.get()) {
      me->next();
    } else {
      e->setTimeScale(1);
      e->loadScene(kLevelSelectScene);
    }
  });
}

void controller::GetSkipReward() {
  openLevelExitVideo("跳过本关卡", true);
}

void controller::GetNextReward() {
  openLevelExitVideo("下一关_激励", false);
}

// Writes the keys only: the lock images stay until the level-select screen starts again.
void controller::UnlockedAllLevels() {
  for (int n = kFirstUnlockedAll; n <= kLastUnlockedAll; ++n)
    engine().prefs().setInt(names::unlockKey(n), n);
}

}  // namespace game
