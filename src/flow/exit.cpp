/*
 * Runs a modal exit dialog as a two-state switch: Exit opens it, stops game time and requests an
 * interstitial; exitclose reverses the first two. The flags exitcall and closepanel take opposite
 * values at each step and turn a repeated call into a no-op. That matters because the panel is
 * only ever toggled, so a second call in the same state would flip it the wrong way.
 */
#include "flow/exit.h"

#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/ui_tween.h"

namespace game {

engine::EngineLocal<engine::Ref<engine::Object>> exit::instanc;

void exit::start() {
  if (!instanc(engine())) {
    engine().dontDestroyOnLoad(&object());
    instanc(engine()) = &object();
  } else {
    engine().destroy(&object());
  }
  Player = engine().findWithTag("Player");
}

// A copy that removed itself does not answer the key in its last frame.
void exit::update() {
  if (object().destroyed()) return;
  if (engine().input().getKeyDown(engine::Key::Escape) && !exitcall) Exit();
}

void exit::Exit() {
  if (exitcall) return;
  toggleDialog();
  exitcall = true;
  // Read before the zero goes in; in the other order closing would restore 0. A game running at
  // 0.5 goes to 0 here and back to 0.5 in exitclose.
  resumeScale_ = engine().timeScale();
  engine().setTimeScale(0);
  closepanel = false;
  ads::requestInterstitial(engine(), kAdPlacement);
}

void exit::exitclose() {
  if (closepanel) return;
  exitcall = false;
  closepanel = true;
  toggleDialog();
  engine().setTimeScale(resumeScale_);
}

void exit::Quit() {
  engine().quit();
}

// The tween opens a closed dialog and closes an open one; exit relies on nothing more.
void exit::toggleDialog() {
  engine::UITween* tween = ExitPanel ? ExitPanel->getComponent<engine::UITween>() : nullptr;
  if (tween)
    tween->toggle();
  else
    engine().logError("exit: ExitPanel is not set or has no UITween");
}

namespace {
using E = class exit;
}  // namespace
void registerExit(engine::TypeRegistry& registry) {
  registry.add<E>("exit", [](auto& t) {
    t.field("ExitPanel", &E::ExitPanel, "the exit dialog, with its open/close tween");
    t.field("exitcall", &E::exitcall, "the dialog is open");
    t.field("Player", &E::Player, "first object tagged Player at start");
    t.field("closepanel", &E::closepanel, "the dialog has been closed");
    t.op("Exit", &E::Exit);
    t.op("exitclose", &E::exitclose);
    t.op("Quit", &E::Quit);
  });
}

}  // namespace game
