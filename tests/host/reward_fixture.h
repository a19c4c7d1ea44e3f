/*
 * Builds a menu scene in code and gives tests short ways to drive and inspect it. The constructor
 * installs the scripted host before any scene exists; `load` then registers the scene builder and
 * loads it at once, and the first step runs the starts. Helpers that go through the bridge, the
 * controller or a path need that loaded scene, so `load` comes first. Panels are reached through
 * the portrait canvas, and results are read back from the engine's log and the host's recorded
 * calls.
 */
#pragma once
// A menu scene built in code like the shipped one: the reward controller with its two canvases
// (each with its backdrop "RewardPanel" and two panels "PanelA", "PanelB" that carry a
// "CloseBtn"), the bridge under it, and the RewardNode; a scripted host is installed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/constant.h"
#include "host/reward_canvas.h"
#include "host/reward_controller.h"
#include "host/reward_node.h"
#include "host/reward_panel.h"
#include "platform/engine/engine.h"
#include "platform/host/scripted_host.h"

using namespace game;

namespace testing_reward {

struct Layout {
  bool landscapeCanvas = true;
  bool backdrops = true;
  // False leaves both panels in the scene and only the canvas's own list unfilled.
  bool panelList = true;
  bool closeButtons = true;
};

inline engine::Object& rewardPanel(engine::Engine& e, engine::Object& canvas, const char* name,
                                   const Layout& l) {
  engine::Object& p = e.createObject(name, &canvas);
  // Switched off before the component goes on, so no reveal starts while the scene is built; a
  // test starts one by activating the panel.
  p.setActive(false);
  p.addComponent<RewardPanel>();
  if (l.closeButtons) e.createObject(RewardPanel::kCloseButton, &p);
  return p;
}

inline void rewardCanvas(engine::Engine& e, engine::Object& root, const char* name,
                         const Layout& l) {
  engine::Object& c = e.createObject(name, &root);
  auto& canvas = c.addComponent<RewardCanvas>();
  if (l.backdrops) e.createObject(RewardCanvas::kBackdrop, &c).setActive(false);
  engine::Object& a = rewardPanel(e, c, "PanelA", l);
  engine::Object& b = rewardPanel(e, c, "PanelB", l);
  if (l.panelList) canvas.rewardPanels = {&a, &b};
}

inline void buildRewardObjects(engine::Engine& e, const Layout& l = {}) {
  engine::Object& root = e.createObject("RewardController");
  root.addComponent<RewardController>();
  rewardCanvas(e, root, RewardController::kPortraitCanvas, l);
  if (l.landscapeCanvas) rewardCanvas(e, root, RewardController::kLandscapeCanvas, l);
  e.createObject("Constant", &root).addComponent<Constant>();
  e.createObject("RewardNode").addComponent<RewardNode>();
}

class RewardFixture : public ::testing::Test {
 protected:
  RewardFixture() : host(std::make_shared<host::ScriptedHost>(e)) {
    e.setService<host::HostActivity>(host);
  }

  // Loads the menu scene; `extra` adds objects; the starts run in the first step.
  void load(Layout l = {}, std::function<void(engine::Engine&)> extra = {}) {
    // Layout and `extra` are captured by value because the engine keeps the builder after this
    // call has returned.
    e.addScene("menu", [l, extra](engine::Engine& en) {
      buildRewardObjects(en, l);
      if (extra) extra(en);
    });
    // A failed ASSERT leaves only `load`, not the test that called it.
    ASSERT_TRUE(e.loadSceneNow("menu"));
  }

  // Needs a loaded scene. Test gives isTest on Desktop, Android gives no isTest on Android, and
  // any other mode gives no isTest on Desktop.
  void setMode(Constant::Mode m) {
    bridge()->isTest = m == Constant::Mode::Test;
    e.setPlatform(m == Constant::Mode::Android ? engine::RuntimePlatform::Android
                                               : engine::RuntimePlatform::Desktop);
  }

  Constant* bridge() const { return Constant::instance(e).get(); }
  RewardController* rewards() const { return RewardController::Instance(e).get(); }
  engine::Object* at(const std::string& path) const { return e.findByPath(path); }
  // An empty child yields the canvas itself; "PanelA/CloseBtn" yields the button two levels below
  // it.
  engine::Object* portrait(const std::string& child = {}) const {
    return at(std::string("RewardController/") + RewardController::kPortraitCanvas +
              (child.empty() ? "" : "/" + child));
  }
  RewardCanvas* canvas() const { return portrait()->getComponent<RewardCanvas>(); }
  RewardPanel* panel(const char* name) const { return portrait(name)->getComponent<RewardPanel>(); }

  void stepFrames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) e.step(dt);
  }

  // Log lines written since the last call.
  std::vector<std::string> newLog() {
    // Copies from the `seen_` mark to the end, then moves the mark: after a call that returned
    // three lines, two further lines come back alone.
    const auto& all = e.logLines();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return out;
  }
  // Counts exact matches in the whole log, whatever `newLog` has already handed out.
  std::size_t countLog(const std::string& line) const {
    return static_cast<std::size_t>(std::count(e.logLines().begin(), e.logLines().end(), line));
  }
  // The panel state numbers the host received.
  std::vector<int> hostStates() const {
    std::vector<int> out;
    for (const auto& c : host->calls())
      if (c.method == "changeState") out.push_back(std::get<int>(c.arg));
    // `std::get` throws if a changeState call carried something other than an int.
    return out;
  }

  // Must stay above `host`: members are initialised in declaration order, and the host is
  // constructed from this engine.
  engine::Engine e;
  std::shared_ptr<host::ScriptedHost> host;

 private:
  std::size_t seen_ = 0;
};

}  // namespace testing_reward
