/*
 * Shows one of the canvas's reward panels over a shared backdrop and handles the panel buttons.
 * start finds the backdrop and hides it with every listed panel; a show request by name then hides
 * the other panels and starts a pop-in routine for the match, which ends by opening the host's
 * native icon. The buttons lead to closePanel, which undoes this and may report a panel state
 * through the Constant bridge. start has to run before a show request, or there is no backdrop to
 * switch on.
 */
#include "host/reward_canvas.h"

#include "host/constant.h"
#include "host/reward_controller.h"
#include "host/reward_panel.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

namespace {

constexpr const char* kCannotInit = "未找到指定对象，无法初始化";
constexpr const char* kNotFound = "未找到指定对象，请添加后再试";

// The pop-in: grows by 0.075 past 1.2, then shrinks by 0.05 until at most 1.0. In single
// precision that is 15 and 5 steps, coming to rest at 0.975.
constexpr float kPopStart = 0.1f;
constexpr float kPopPeak = 1.2f;
constexpr float kPopGrow = 0.075f;
constexpr float kPopRest = 1.0f;
constexpr float kPopShrink = 0.05f;
constexpr float kPopWait = 0.01f;

void withBridge(engine::Engine& e, void (Constant::*op)()) {
  if (Constant* c = Constant::instance(e).get())
    (c->*op)();
  else
    e.logError("RewardCanvas: no Constant bridge is registered");
}

}  // namespace

void RewardCanvas::start() {
  OnRewardPanelInit();
}

void RewardCanvas::OnRewardPanelInit() {
  // A backdrop that isn't found is logged but does not stop the panels below from being hidden.
  if (engine::Object* b = object().findChild(kBackdrop)) {
    rewardPanel = b;
    b->setActive(false);
  } else {
    engine().logError(kCannotInit);
  }
  if (rewardPanels.empty()) {
    engine().logError(kCannotInit);
    return;
  }
  for (auto& p : rewardPanels)
    if (p) p->setActive(false);
}

void RewardCanvas::ShowThisRewardPanel(const std::string& name) {
  if (rewardPanels.empty()) {
    engine().logError(kNotFound);
    return;
  }
  // A copy: a pop-in runs synchronously up to its first wait and may touch the list's objects.
  const auto panels = rewardPanels;
  for (const auto& p : panels) {
    if (!p) continue;
    // Names are compared exactly. If none matches, every panel ends up hidden, no routine starts
    // and the backdrop stays as it was.
    if (p->name() == name)
      startRoutine(ShowThisPanelAni(p));
    else
      p->setActive(false);
  }
}

// The panel is taken by value because the routine outlives the call that starts it; a reference
// parameter would dangle after the first wait.
engine::Routine RewardCanvas::ShowThisPanelAni(engine::Ref<engine::Object> panel) {
  if (engine::Object* b = rewardPanel.get()) b->setActive(true);
  RewardController* rc = RewardController::Instance(engine()).get();
  if (!panel) co_return;
  // Only a controller with isShowAni off skips the animation; with no controller registered the
  // panel still pops in. The 20 steps of 0.01 seconds take about 0.2 seconds.
  if (rc && !rc->isShowAni) {
    panel->setActive(true);
  } else {
    panel->transform().setLocalScale({kPopStart, kPopStart, 1});
    panel->setActive(true);
    while (panel && panel->transform().localScale().x < kPopPeak) {
      co_await engine::waitRealSeconds(kPopWait);
      // The panel can be destroyed during a wait, so the reference is tested again before it is
      // used.
      if (!panel) break;
      panel->transform().setLocalScale(panel->transform().localScale() +
                                       engine::Vec3{kPopGrow, kPopGrow, 0});
    }
    while (panel && panel->transform().localScale().x > kPopRest) {
      co_await engine::waitRealSeconds(kPopWait);
      if (!panel) break;
      panel->transform().setLocalScale(panel->transform().localScale() -
                                       engine::Vec3{kPopShrink, kPopShrink, 0});
    }
  }
  withBridge(engine(), &Constant::openNativeIcon);
}

// Logs when the path leads to no RewardPanel and returns null, which the button handlers accept by
// doing nothing.
RewardPanel* RewardCanvas::panelAt(const std::string& path) {
  engine::Object* o = object().findChild(path);
  RewardPanel* p = o ? o->getComponent<RewardPanel>() : nullptr;
  if (!p) engine().logError("RewardCanvas: no reward panel at " + path);
  return p;
}

void RewardCanvas::closePanel(RewardPanel& panel) {
  panel.object().setActive(false);
  if (engine::Object* b = rewardPanel.get()) b->setActive(false);
  withBridge(engine(), &Constant::closeNativeIcon);
  // The state goes out last, once the panel and backdrop are hidden and the icon is closed.
  // withBridge has already logged an absent bridge, so this lookup stays silent.
  if (!panel.isChangeState) return;
  if (Constant* c = Constant::instance(engine()).get()) c->changeState(panel.panelState);
}

void RewardCanvas::OnCloseBtnClick(RewardPanel* panel) {
  if (panel) closePanel(*panel);
}

void RewardCanvas::OnGetRewardBtnClick(RewardPanel* panel) {
  if (!panel) return;
  if (Constant* c = Constant::instance(engine()).get()) {
    engine::Engine* e = &engine();
    // The callback only logs and needs nothing but the engine, so the panel can close at once
    // without waiting for the video.
    c->openVideo([e] { e->log("领取奖励"); });
  }
  closePanel(*panel);
}

// The panel stays up until the video is reported; a second report closes it again (harmless).
void RewardCanvas::OnDoubleRewardBtnClick(RewardPanel* panel) {
  if (!panel) return;
  Constant* c = Constant::instance(engine()).get();
  // With no bridge the panel stays open, whereas the single reward button closes it regardless.
  if (!c) return;
  engine::Ref<RewardCanvas> self = this;
  // The canvas or the panel may be destroyed before the report arrives, so both are held as
  // references and tested in the callback. In test mode the callback runs inside openVideo, and
  // the panel is closed before this method returns.
  engine::Ref<RewardPanel> target = panel;
  engine::Engine* e = &engine();
  c->openVideo([self, target, e] {
    e->log("领取双倍奖励");
    if (self && target) self->closePanel(*target);
  });
}

namespace {
using Canvas = RewardCanvas;
}  // namespace
void registerRewardCanvas(engine::TypeRegistry& registry) {
  registry.add<RewardCanvas>("RewardCanvas", [](auto& t) {
    t.field("rewardPanels", &Canvas::rewardPanels,
            "the panels this canvas shows, addressed by object name");
    t.op("ShowThisRewardPanel", &Canvas::ShowThisRewardPanel);
    // Each button operation has two overloads; the cast picks the one taking a path, since scene
    // data can't pass a panel pointer.
    t.op("OnCloseBtnClick",
         static_cast<void (Canvas::*)(const std::string&)>(&Canvas::OnCloseBtnClick));
    t.op("OnGetRewardBtnClick",
         static_cast<void (Canvas::*)(const std::string&)>(&Canvas::OnGetRewardBtnClick));
    t.op("OnDoubleRewardBtnClick",
         static_cast<void (Canvas::*)(const std::string&)>(&Canvas::OnDoubleRewardBtnClick));
  });
}

}  // namespace game
