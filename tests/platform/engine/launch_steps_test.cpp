// Launch steps: once per launching engine, after the first scene's awakes and before its starts.
#include "platform/engine/launch_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace {

// What each engine had seen when the step ran, by engine.
std::map<const engine::Engine*, std::vector<std::string>>& seen() {
  // Built on first use and shared by the tests in a process, which is why entries are kept apart
  // by engine address.
  static std::map<const engine::Engine*, std::vector<std::string>> s;
  return s;
}

// Indexing creates an empty list for an engine that has recorded nothing, so a test can compare
// against an empty journal without a special case.
std::vector<std::string>& journal(const engine::Engine& e) {
  return seen()[&e];
}

struct Probe : engine::Component {
  void awake() override { journal(engine()).push_back("awake " + engine().activeSceneName()); }
  void start() override { journal(engine()).push_back("start " + engine().activeSceneName()); }
};

void recordLaunch(engine::Engine& e) {
  journal(e).push_back("launch " + e.activeSceneName());
}

engine::EngineSettings launching(bool on) {
  engine::EngineSettings s;
  s.launchSteps = on;
  return s;
}

// Also forgets what an earlier engine at the same address recorded.
void addScenes(engine::Engine& e) {
  // The call names no engine, and each test adds the same function again. When tests share a
  // process, a single launch entry per engine relies on repeated adds counting once.
  engine::addLaunchStep(&recordLaunch);
  journal(e).clear();
  e.addScene("first", [](engine::Engine& en) { en.createObject("P").addComponent<Probe>(); });
  // Fails while the scene is being built, which gives a load that returns false.
  e.addScene("broken", [](engine::Engine&) { throw std::runtime_error("no"); });
  e.addScene("second", [](engine::Engine& en) { en.createObject("P").addComponent<Probe>(); });
}

TEST(LaunchSteps, RunOnceBetweenTheFirstScenesAwakesAndItsStarts) {
  engine::Engine e(launching(true));
  addScenes(e);
  ASSERT_TRUE(e.loadSceneNow("first"));
  e.step(0.02f);
  e.loadScene("second");
  e.step(0.02f);
  e.step(0.02f);
  // The second scene has its awake and start entries but no launch entry, although it was loaded
  // by the same engine.
  EXPECT_EQ(journal(e), (std::vector<std::string>{"awake first", "launch first", "start first",
                                                  "awake second", "start second"}));
}

TEST(LaunchSteps, WaitForAFirstSceneThatLoads) {
  engine::Engine e(launching(true));
  addScenes(e);
  // A failed load must not use up the launch: the step stays pending and runs with "second" below.
  EXPECT_FALSE(e.loadSceneNow("broken"));
  EXPECT_EQ(journal(e), std::vector<std::string>{});
  ASSERT_TRUE(e.loadSceneNow("second"));
  // No step() has run yet, so there is no start entry, and the launch step must have run before
  // loadSceneNow returned.
  EXPECT_EQ(journal(e), (std::vector<std::string>{"awake second", "launch second"}));
}

TEST(LaunchSteps, AnEngineThatDoesNotLaunchRunsNone) {
  // The step is still registered by addScenes; the engine's setting alone keeps it from running.
  engine::Engine e(launching(false));
  addScenes(e);
  ASSERT_TRUE(e.loadSceneNow("first"));
  e.step(0.02f);
  EXPECT_EQ(journal(e), (std::vector<std::string>{"awake first", "start first"}));
}

}  // namespace
