// GameAnalyCall logs the standard set of eight events once, when it starts, each tagged with the
// build index of the scene active at that moment.
#include "flow/game_analy_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"

using namespace game;

namespace {

std::vector<std::string> analytics(engine::Engine& e) {
  std::vector<std::string> out;
  for (const auto& r : e.trace().records())
    if (r.kind == "analytics")
      out.push_back(std::get<std::string>(*r.find("event")) + "|" +
                    std::get<std::string>(*r.find("param")) + "|" +
                    std::get<std::string>(*r.find("value")));
  return out;
}

// A scene named "level1" in the seventh place of the list is tagged Level6: the tag is the
// build index, not the level number.
TEST(GameAnalyCallTest, LogsTheEightEventsOnceWithTheBuildIndex) {
  engine::Engine e;
  for (const char* s : {"health", "start", "levelselect", "a", "b", "c"})
    e.addScene(s, [](engine::Engine&) {});
  e.addScene("level1",
             [](engine::Engine& en) { en.createObject("A").addComponent<GameAnalyCall>(); });
  ASSERT_TRUE(e.loadSceneNow("level1"));
  for (int i = 0; i < 30; ++i) e.step(1.0f / 60);
  EXPECT_EQ(analytics(e), (std::vector<std::string>{
                              "LevelProgression|Started|Level6",
                              "LevelProgression|Completed|Level6",
                              "LevelProgression|Failed|Level6",
                              "LevelDesignEvents|Level6|: PauseClicked",
                              "LevelDesignEvents|Level6|: NextClicked",
                              "MainMenuDesignEvents|Level6|: PlayClicked",
                              "MainMenuDesignEvents|Level6|: MoreAppsClicked",
                              "MainMenuDesignEvents|Level6|: RateUsClicked",
                          }));
}

TEST(GameAnalyCallTest, EachCopyLogsTheSetAtItsOwnStart) {
  engine::Engine e;
  e.addScene("menu", [](engine::Engine& en) {
    en.createObject("A").addComponent<GameAnalyCall>();
    en.createObject("B").addComponent<GameAnalyCall>();
  });
  ASSERT_TRUE(e.loadSceneNow("menu"));
  EXPECT_TRUE(analytics(e).empty()) << "nothing before the start step";
  e.step(1.0f / 60);
  EXPECT_EQ(analytics(e).size(), 16u);
  EXPECT_EQ(analytics(e).front(), "LevelProgression|Started|Level0");
}

}  // namespace
