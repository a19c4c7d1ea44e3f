#pragma once
// A run of the menus on a scripted Android host: the persistent bridge, reward controller and
// reward node, the scene list of the game with a level-select screen (controller, lock images,
// hint and loading panels) and level scenes holding a controller each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/controller.h"
#include "flow/get_unclock_level.h"
#include "host/constant.h"
#include "host/reward_controller.h"
#include "host/reward_node.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/host/scripted_host.h"

using namespace game;

namespace flow_test {

class FlowFixture : public ::testing::Test {
 protected:
  static constexpr int kLevels = 10;

  FlowFixture() : host(std::make_shared<host::ScriptedHost>(e)) {
    e.setPlatform(engine::RuntimePlatform::Android);
    e.setService<host::HostActivity>(host);
    addScenes();
  }

  // Creates the run's persistent objects and opens `scene`; its components start in the first
  // frame, which this runs.
  void boot(bool rewardedVideos, const std::string& scene = "levelselect") {
    host->answers().reward = rewardedVideos;
    engine::Object& bridgeObject = e.createObject("Constant");
    bridgeObject.addComponent<Constant>().isTest = false;
    e.dontDestroyOnLoad(&bridgeObject);
    e.createObject("RewardController").addComponent<RewardController>();
    engine::Object& node = e.createObject("RewardNode");
    node.addComponent<RewardNode>();
    e.dontDestroyOnLoad(&node);  // its own start would come too late for the first scene load
    ASSERT_TRUE(e.loadSceneNow(scene));
    frames(1);
    ASSERT_EQ(RewardController::Instance(e)->isReward, rewardedVideos);
    host->clearCalls();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(1.0f / 60);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  controller& ctl() const { return *e.findComponent<controller>(); }
  engine::Object& object(const std::string& path) const { return *e.findByPath(path); }
  bool lockShown(int level) const {
    return object("Canvas/LevelSelect/Lock" + std::to_string(level)).activeSelf();
  }
  std::vector<int> shownLocks() const {
    std::vector<int> out;
    for (int k = 1; k <= kLevels; ++k)
      if (lockShown(k)) out.push_back(k);
    return out;
  }
  // The arguments of the host calls of `method` since the last clear ("" for none).
  std::vector<std::string> hostArgs(const std::string& method) const {
    std::vector<std::string> out;
    for (const auto& c : host->calls()) {
      if (c.method != method) continue;
      if (auto* i = std::get_if<int>(&c.arg))
        out.push_back(std::to_string(*i));
      else if (auto* s = std::get_if<host::JavaString>(&c.arg))
        out.push_back(s->value_or("<null>"));
      else
        out.emplace_back();
    }
    return out;
  }
  bool logged(const std::string& line) const {
    for (const auto& l : e.logLines())
      if (l == line) return true;
    return false;
  }
  int stored(const std::string& key, int absent = -1) { return e.prefs().getInt(key, absent); }

  engine::Engine e;
  std::shared_ptr<host::ScriptedHost> host;

 private:
  void addScenes() {
    e.addScene("health", [](engine::Engine&) {});
    e.addScene("start", [](engine::Engine& en) {
      en.createObject("Controller").addComponent<controller>();
    });
    e.addScene("levelselect", buildLevelSelect);
    for (int n = 1; n <= kLevels; ++n)
      e.addScene("level" + std::to_string(n), [](engine::Engine& en) {
        en.createObject("Controller").addComponent<controller>();
      });
  }

  static void buildLevelSelect(engine::Engine& en) {
    engine::Object& canvas = en.createObject("Canvas");
    engine::Object& panel = en.createObject("LevelSelect", &canvas);
    GetUnclockLevel& unlock = panel.addComponent<GetUnclockLevel>();
    for (int k = 1; k <= kLevels; ++k)
      unlock.LevelLocks.emplace_back(&en.createObject("Lock" + std::to_string(k), &panel));
    engine::Object& loading = en.createObject("Loading", &canvas);
    loading.setActive(false);
    engine::Object& hint = en.createObject("Hint", &canvas);
    hint.setActive(false);
    engine::Object& cont = en.createObject("Continue", &hint);
    cont.setActive(false);

    controller& c = en.createObject("Controller").addComponent<controller>();
    c.levelselect = &panel;
    c.loading = &loading;
    c.hintPanel = &hint;
    c.continueBtn = &cont;
  }
};

}  // namespace flow_test
