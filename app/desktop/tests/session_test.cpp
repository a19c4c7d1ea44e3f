// The desktop session: a plain launch passes the health notice; a scene named on the command
// line opens directly, with the run's persistent objects in place.
#include "session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

desktop::SessionOptions options(const std::string& scene, const std::string& name) {
  desktop::SessionOptions o;
  o.content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  o.scene = scene;
  o.prefsFile = (std::filesystem::path(testing::TempDir()) / (name + "-prefs.db")).string();
  std::filesystem::remove(o.prefsFile);
  return o;
}

void run(engine::Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.step(1.0f / 60);
}

TEST(DesktopSession, ANamedLevelOpensDirectlyWithTheBridge) {
  desktop::Session s(options("level1", "direct"));
  engine::Engine& e = s.engine();
  run(e, 120);
  EXPECT_EQ(e.activeSceneName(), "level1");
  EXPECT_NE(e.findByPath("RewardController/Constant"), nullptr);
  EXPECT_NE(e.findByPath("RewardNode"), nullptr);
  EXPECT_NE(e.findByPath("Player"), nullptr);
}

TEST(DesktopSession, APlainLaunchPassesTheHealthNotice) {
  desktop::Session s(options("", "launch"));
  engine::Engine& e = s.engine();
  run(e, 2);
  EXPECT_EQ(e.activeSceneName(), "health");
  run(e, 200);
  EXPECT_EQ(e.activeSceneName(), "start");
}

}  // namespace
