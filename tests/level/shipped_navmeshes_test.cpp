// Every shipped scene with walkable ground loads with its baked navmesh: a level whose static
// colliders or navmesh settings changed since its file was baked fails here until it is baked
// again, so no level ships paying for a build at load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_navigation.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRebake = "./scripts/bake_navmeshes.sh";

TEST(ShippedNavmeshes, EveryLevelWithGroundLoadsWithItsBakedFileAndNoOtherSceneHasOne) {
  const std::string content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  engine::Engine e(engine::EngineSettings{.contentRoot = content});
  e.trace().setKeeping(false);
  engine::installSceneList(e, content);
  int baked = 0;
  for (int i = 0; i < e.sceneCount(); ++i) {
    const std::string scene = e.sceneName(i);
    ASSERT_TRUE(e.loadSceneNow(scene)) << scene;
    const engine::SceneNavigation& nav = e.sceneNavigation();
    const bool hasFile = fs::exists(nav.besideFile());
    if (nav.ready()) {
      EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Baked)
          << "scene " << scene << ": content/scenes/" << scene << ".navmesh is "
          << (hasFile ? "stale or broken" : "missing") << "; run " << kRebake;
      baked += nav.source() == engine::SceneNavigation::Source::Baked;
    } else {
      EXPECT_FALSE(hasFile) << "scene " << scene << " has no walkable ground but a baked file; run "
                            << kRebake;
    }
  }
  EXPECT_GE(baked, 10) << "the ten levels";
}

}  // namespace
