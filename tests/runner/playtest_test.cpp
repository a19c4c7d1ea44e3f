// The play-test's sums: runs won, the median time of those won (the middle two averaged), the
// mean deaths over every run, and the line campaign-run prints.
#include "runner/playtest.h"

#include <gtest/gtest.h>

namespace {

using runner::PlaytestRun;

struct SumCase {
  const char* what;
  // In each run the flag says whether it was won, and the two numbers after it are its time in
  // seconds and its deaths.
  std::vector<PlaytestRun> runs;
  int won;
  const char* line;
};

class PlaytestSums : public ::testing::TestWithParam<SumCase> {};

TEST_P(PlaytestSums, CountTheWinsTakeTheMedianOfTheirTimesAndAverageTheDeaths) {
  const SumCase& c = GetParam();
  // Level and difficulty reach only the head of the printed line, "playtest 4 hard"; the sums are
  // taken from the runs alone.
  runner::PlaytestOptions o;
  o.level = 4;
  o.difficulty = "hard";
  const runner::PlaytestSummary s = runner::summarize(c.runs);
  EXPECT_EQ(s.won, c.won) << c.what;
  EXPECT_EQ(runner::playtestLine(o, s), c.line) << c.what;
}

// In the first case the wins come unsorted as 300, 200 and 500, so the median is 300 only if they
// are put in order. The lost run's 900 s is left out, yet its 5 deaths count: (0 + 5 + 1 + 2) / 4
// = 2.00. With two wins the median is (100 + 250) / 2 = 175.
INSTANTIATE_TEST_SUITE_P(
    Runs, PlaytestSums,
    ::testing::Values(SumCase{"odd wins: the middle one, losses left out of the time",
                              {{1, true, 300, 0, ""},
                               {2, false, 900, 5, ""},
                               {3, true, 200, 1, ""},
                               {4, true, 500, 2, ""}},
                              3,
                              "playtest 4 hard: 4 runs, 3 won, median 300.0 s, mean deaths 2.00"},
                      SumCase{"even wins: the middle two averaged",
                              {{1, true, 100, 0, ""}, {2, true, 250, 1, ""}},
                              2,
                              "playtest 4 hard: 2 runs, 2 won, median 175.0 s, mean deaths 0.50"},
                      SumCase{"nothing won: no median",
                              {{1, false, 900, 5, ""}},
                              0,
                              "playtest 4 hard: 1 runs, 0 won, median - s, mean deaths 5.00"}));

TEST(PlaytestScenario, EntersTheLevelAsAPlayerDoes) {
  runner::PlaytestOptions o;
  const std::string early = runner::playtestScenario(3, 2, o);
  // The newline in the searched text pins the whole value, so 30 would not pass for 3.
  EXPECT_NE(early.find("prefs set level3 3\n"), std::string::npos);
  EXPECT_NE(early.find("prefs set difficulty 2\n"), std::string::npos);
  EXPECT_NE(early.find("click Canvas/HintPanel/Continue"), std::string::npos)
      << "levels 1 to 5 load behind the hint panel";
  const std::string late = runner::playtestScenario(7, 0, o);
  EXPECT_EQ(late.find("HintPanel"), std::string::npos) << "levels 6 to 10 load at once";
  EXPECT_NE(late.find("key tap Return\n"), std::string::npos) << "the briefing closed by a key";
  // The search stops before the value, so setting this key to anything fails the test.
  EXPECT_EQ(runner::playtestScenario(1, 1, o).find("prefs set level1"), std::string::npos)
      << "level 1 needs no key";
}

}  // namespace
