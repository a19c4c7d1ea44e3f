// Scene data that names an unlock key, a panel state or an advert placement names one the code
// knows (game/shared_names.h): a typo in a level file would otherwise unlock nothing, or send
// the host a number it has never heard of, without any error.
#include "game/shared_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/scene_loader.h"

using nlohmann::json;
namespace names = game::names;

namespace {

const std::string kContent = std::string(CAMPAIGN_SOURCE_DIR) + "/content";

std::vector<std::string> listedScenes() {
  std::ifstream in(kContent + "/scenes.json");
  return json::parse(in).at("scenes").get<std::vector<std::string>>();
}

// Calls `fn(component, objectPath)` for every component of every listed scene as loaded.
void forEachComponent(const std::function<void(const std::string& scene, const json& component,
                                               const std::string& path)>& fn) {
  std::function<void(const std::string&, const json&, const std::string&)> walk =
      [&](const std::string& scene, const json& o, const std::string& parent) {
        const std::string path = parent.empty() ? o.at("name").get<std::string>()
                                                : parent + "/" + o.at("name").get<std::string>();
        for (const json& c : o.at("components")) fn(scene, c, path);
        for (const json& child : o.at("children")) walk(scene, child, path);
      };
  for (const std::string& scene : listedScenes())
    for (const json& root : engine::describeScene(kContent, scene)) walk(scene, root, "");
}

template <std::size_t N>
bool listed(const std::array<int, N>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

TEST(ContentNames, UnlockKeysAreLevelScenes) {
  const auto scenes = listedScenes();
  for (int level = names::kFirstKeyedLevel; level <= names::kLastKeyedLevel; ++level) {
    const std::string key(names::unlockKey(level));
    EXPECT_EQ(names::levelOfUnlockKey(key), level);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), key), scenes.end())
        << key << " is the scene name a gated level loads";
  }
  for (const char* stranger : {"level1", "level11", "Level2", "", "LevelsUnlocked"})
    EXPECT_FALSE(names::levelOfUnlockKey(stranger).has_value()) << stranger;
}

TEST(ContentNames, SceneDataNamesOnlyKnownKeysStatesAndPlacements) {
  int unlockPanels = 0, selectScreens = 0, placements = 0, states = 0;
  forEachComponent([&](const std::string& scene, const json& c, const std::string& path) {
    const std::string type = c.at("type");
    const std::string where = scene + ": " + path + " " + type;
    if (type == "SetUnlockLevel") {
      ++unlockPanels;
      const std::string key = c.at("fields").at("level_name");
      const auto level = names::levelOfUnlockKey(key);
      ASSERT_TRUE(level.has_value()) << where << " writes \"" << key << "\", not an unlock key";
      EXPECT_EQ(c.at("fields").at("level").get<int>(), *level) << where;
      // A level's cleared panel unlocks the next level; the last one re-writes its own.
      const int own = std::stoi(scene.substr(std::string("level").size()));
      EXPECT_EQ(*level, std::min(own + 1, names::kLastKeyedLevel)) << where;
    }
    if (type == "GetUnclockLevel") {
      ++selectScreens;
      for (int k = names::kFirstKeyedLevel; k <= names::kLastKeyedLevel; ++k)
        EXPECT_EQ(c.at("fields").at("level_name" + std::to_string(k)), names::unlockKey(k))
            << where;
    }
    if (type == "RewardPanel") {
      ++states;
      EXPECT_TRUE(listed(names::kPanelStates, c.at("fields").at("panelState").get<int>())) << where;
    }
    if (!c.contains("onClick")) return;
    for (const json& call : c.at("onClick")) {
      const std::string op = call.at("operation");
      if (op == "Consoli1") {
        ++placements;
        EXPECT_TRUE(listed(names::kAdPlacements, call.at("argument").get<int>()))
            << where << " asks for placement " << call.at("argument");
      }
      if (op == "ChangeState") {
        ++states;
        EXPECT_TRUE(listed(names::kPanelStates, call.at("argument").get<int>()))
            << where << " reports panel state " << call.at("argument");
      }
    }
  });
  // The walk reached what it checks: every level's cleared panel, the level select.
  EXPECT_EQ(unlockPanels, 10);
  EXPECT_EQ(selectScreens, 1);
  EXPECT_GT(placements, 0);
  EXPECT_GT(states, 0);
}

}  // namespace
