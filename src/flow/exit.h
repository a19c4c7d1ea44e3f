#pragma once
// The back-key exit dialog: one dialog object for the whole run (the first one survives scene
// changes, later copies remove themselves). The back key opens the dialog and freezes the
// game; its buttons close it again or quit.
//
// The class shares its name with the C library's exit(); inside namespace game it hides that
// function, so game code writes `class exit` where the type is meant and `std::exit` for the
// other.
#include "game/shared_names.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_local.h"

namespace game {

class exit : public engine::Component {
 public:
  static constexpr int kAdPlacement = names::kAdExitDialog;

  // The one exit-dialog object that survives scene changes.
  static engine::EngineLocal<engine::Ref<engine::Object>> instanc;

  engine::Ref<engine::Object> ExitPanel;  // the dialog; carries an open/close tween (UITween)
  bool exitcall = false;                  // the dialog is open
  engine::Ref<engine::Object> Player;     // the first "Player" at start; nothing reads it
  bool closepanel = false;                // the dialog has been closed, until it opens again

  void start() override;
  void update() override;
  void Exit();
  void exitclose();
  void Quit();

 private:
  void toggleDialog();
  // The time scale the dialog found: closing it over a paused game leaves the game paused.
  float resumeScale_ = 1;
};

}  // namespace game
