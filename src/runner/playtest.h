#pragma once
// `campaign-run --playtest`: seeded runs of one level by the person-model bot (the `playtest`
// scenario command), each entered through the menus as a player does, summed up in one line
// and, if asked, a JSON report.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct PlaytestOptions {
  std::string content = "content";
  int level = 1;                      // 1..10
  std::string difficulty = "normal";  // easy, normal or hard
  int runs = 1;
  std::uint64_t seed = 1;  // run i plays with seed + i
  double seconds = 900;    // real time a run may take, retries included
  int attempts = 5;        // goes at the level a run may take
};

struct PlaytestRun {
  std::uint64_t seed = 0;
  bool won = false;
  double seconds = 0;
  int deaths = 0;
  std::string error;  // the run could not be played
};

struct PlaytestSummary {
  std::vector<PlaytestRun> runs;
  int won = 0;
  std::optional<double> medianSeconds;  // of the runs won
  double meanDeaths = 0;
};

// The difficulty's number in the store, or nothing for a name that is none of them.
std::optional<int> difficultyNumber(const std::string& name);
// What one run plays: the launch, the menus into the level, the briefing read, the play-test.
std::string playtestScenario(int level, int difficulty, const PlaytestOptions& o);
PlaytestSummary playtest(const PlaytestOptions& o);
// The count won, the median time of the runs won and the mean deaths of all runs.
PlaytestSummary summarize(std::vector<PlaytestRun> runs);
// "playtest 3 normal: 20 runs, 17 won, median 281.4 s, mean deaths 0.45"
std::string playtestLine(const PlaytestOptions& o, const PlaytestSummary& s);
std::string playtestReport(const PlaytestOptions& o, const PlaytestSummary& s);

}  // namespace runner
