#pragma once
// The scene flow controller: one in every menu and level scene. It resets the global state when
// its scene starts, reports the screen to the reward controller, and offers the operations the
// scene's buttons call: loading scenes at once or in the background behind a loading panel
// with a progress bar and percentage, pausing, and the hint-panel handshake by which a level
// loads behind a hint panel and is shown only when the player presses continue.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine_local.h"
#include "platform/engine/scene_load.h"
#include "platform/engine/widgets/image.h"
#include "platform/engine/widgets/text.h"

namespace game {

class controller : public engine::Component {
 public:
  engine::Ref<engine::Object> onscreen;
  engine::Ref<engine::Object> car;
  engine::Ref<engine::Object> pausedpanal;
  engine::Ref<engine::Object> loading;
  engine::Ref<engine::Object> loadingtext;
  engine::Ref<engine::Object> Starts;
  engine::Ref<engine::Object> loadingtxtplay;
  engine::Ref<engine::Object> okpanal;
  engine::Ref<engine::Object> levelselect;
  engine::Ref<engine::Object> loadingtxt1;
  engine::Ref<engine::Object> loadingtxt2;
  engine::Ref<engine::Object> loadingtxt3;
  engine::Ref<engine::Object> loadingtxt4;
  engine::Ref<engine::Object> loadingtxt5;
  engine::Ref<engine::Text> loadingtexts;
  bool bartrue = false;
  engine::Ref<engine::Image> bar;
  std::shared_ptr<engine::SceneLoad> async;
  std::shared_ptr<engine::SceneLoad> LoadingHangarOperation;
  engine::Ref<engine::Object> setting;
  engine::Ref<engine::Object> hintPanel;
  engine::Ref<engine::Object> continueBtn;

  void start() override;
  void update() override;

  void home();
  void next();
  void play();
  void back();
  void restart();
  void pause();
  void resume();
  void ok();
  void set();
  void exit();
  // Opens the run's exit dialog (the one the back key opens) from a button: the pause panel's
  // Quit, on a desktop, where the back key opens the pause panel instead.
  void askQuit();
  void ChangeState(int state);
  void rateus();
  void moregames();
  void Policy_Btn();
  void ShowHintPanel(const std::string& sceneName);
  void HideHintPanel();
  void ShowAsyncScene();

  // The loading routines; the caller starts them (startRoutine).
  engine::Routine LoadLevelName(std::string levelname, bool isActivation);
  engine::Routine LoadHangarAsync(std::string level);

  // The percentage label for a load progress: truncated toward zero, then "%".
  static std::string ProgressLabel(float progress);

  // ---- level entry operations (level1 … level10, GetSkipReward, GetNextReward,
  // UnlockedAllLevels) are declared below this line by the level gating work. ----
  // Defined in controller_levels.cpp.
  void level1();
  void level2();
  void level3();
  void level4();
  void level5();
  void level6();
  void level7();
  void level8();
  void level9();
  void level10();
  void GetSkipReward();
  void GetNextReward();
  void UnlockedAllLevels();

  // The video callbacks that unlock levels 2 to 5, created on first use and kept for the run so
  // that repeated taps on a locked level build no new one. They refer to no controller: they
  // reach the level-select screen through GetUnclockLevel::Instance.
  static engine::EngineLocal<std::array<std::function<void()>, 4>> levelUnlockCallbacks;

 private:
  // Shows or hides a scene reference; an unset one is logged by its field name and skipped.
  void show(const engine::Ref<engine::Object>& ref, const char* field, bool visible);
  void openPage(const char* settingKey);
  void enterGatedLevel(int level);
  void loadLevelAtOnce(const char* sceneName, bool hideLevelSelect);
  void openLevelExitVideo(const char* logLine, bool unlockNext);
};

}  // namespace game
