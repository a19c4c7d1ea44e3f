#include "runner/story.h"

#include <gtest/gtest.h>

namespace {

engine::TraceRecord record(double at, std::string kind,
                           std::vector<std::pair<std::string, engine::TraceValue>> fields) {
  engine::TraceRecord r;
  r.gameTime = at;
  r.kind = std::move(kind);
  r.fields = std::move(fields);
  return r;
}

}  // namespace

// A level lost to enemy fire after a kill, then a won one that unlocks the next: each screen a
// line, the fight and the outcome on the level's, and the catalogue of events the launch logs
// (all of them at once, on the launch notice) is not taken for an outcome.
TEST(Story, TellsTheScreensTheFightsAndHowEachLevelEnded) {
  using V = engine::TraceValue;
  const std::vector<engine::TraceRecord> trace = {
      record(0, "scene.loaded", {{"scene", V("health")}}),
      record(0, "analytics", {{"event", V("LevelProgression")}, {"param", V("Failed")}}),
      record(3, "scene.loaded", {{"scene", V("start")}}),
      record(9, "scene.loaded", {{"scene", V("level3")}}),
      record(20, "npc.death", {{"npc", V("Enemy1")}, {"byPlayer", V(true)}}),
      record(21, "npc.death", {{"npc", V("Hostage")}, {"byPlayer", V(false)}}),
      record(30, "npc.shot", {{"target", V("Player")}, {"hit", V("Player")}}),
      record(31, "npc.shot", {{"target", V("Player")}, {"hit", V("")}}),
      record(32, "npc.shot", {{"target", V("Friend")}, {"hit", V("Friend")}}),
      record(75, "analytics", {{"event", V("LevelProgression")}, {"param", V("Failed")}}),
      record(80, "scene.loaded", {{"scene", V("level3")}}),
      record(200, "analytics", {{"event", V("LevelProgression")}, {"param", V("Completed")}}),
      record(200, "pref.write", {{"key", V("level4")}, {"value", V(std::int64_t{4})}}),
      record(200, "pref.write", {{"key", V("levelsunlocked")}, {"value", V(std::int64_t{4})}}),
      record(205, "scene.loaded", {{"scene", V("levelselect")}}),
  };
  EXPECT_EQ(runner::story(trace),
            "what happened:\n"
            "  0:00  the launch notice\n"
            "  0:03  the main menu\n"
            "  0:09  level 3: 1 enemy down, 1 hit on the player from 2 shots; failed after 1:06\n"
            "  1:20  level 3: 0 enemies down; completed after 2:00\n"
            "        level 4 unlocked\n"
            "  3:25  the level select\n");
  EXPECT_EQ(runner::story({}), "");
}
