/*
 * Plays one level several times over with consecutive seeds and sums up how the runs went.
 * playtest() turns the difficulty's name into its number; for each seed playOne() writes a
 * scenario as text, has a fresh Runner play it and reads the outcome from the trace record that
 * the `playtest` command leaves. A run that fails stays in the list with its error and does not
 * stop the others. summarize() works out the figures, which playtestLine() and playtestReport()
 * then print.
 */
#include "runner/playtest.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine.h"
#include "runner/commands.h"
#include "runner/runner.h"

namespace runner {

std::optional<int> difficultyNumber(const std::string& name) {
  if (name == "easy") return 0;
  if (name == "normal") return 1;
  if (name == "hard") return 2;
  return std::nullopt;
}

// The `prefs` lines stand first because they are set-up commands: they fill the store before
// `seconds 4` makes the runner load the start scene. Level 3 on hard gives `prefs set level3 3`
// and `prefs set difficulty 2`; level 1 gets no level entry.
std::string playtestScenario(int level, int difficulty, const PlaytestOptions& o) {
  std::ostringstream s;
  if (level >= 2) s << "prefs set level" << level << " " << level << "\n";
  s << "prefs set difficulty " << difficulty << "\n"
    << "seconds 4\n"
    << "click Canvas/Menu/StartPanel/Play\n"
    << "seconds 1\n"
    << "click Canvas/LevelSelect/Levels/Row/Level" << level << "\n";
  // Levels 1 to 5 load behind the hint panel until continue; the others at once.
  if (level <= 5)
    s << "seconds 1\n"
      << "click Canvas/HintPanel/Continue\n";
  s << "seconds 1.5\n"
    << "expect scene level" << level << "\n"
    << "seconds 4\n"  // reading the briefing
    << "key tap Return\n"
    << "frames 2\n"
    << "playtest " << o.seconds << " " << o.attempts << "\n";
  return s.str();
}

namespace {

PlaytestRun playOne(const PlaytestOptions& o, int difficulty, std::uint64_t seed) {
  PlaytestRun run;
  run.seed = seed;
  Options ro;
  ro.content = o.content;
  ro.seed = seed;
  // With scenarioText set this is only a name for messages; the Runner opens no such file.
  ro.scenario = "playtest level " + std::to_string(o.level);
  ro.scenarioText = playtestScenario(o.level, difficulty, o);
  Runner r(ro);
  const Result result = r.run();
  if (result.exitCode != 0) {
    run.error = result.message;
    return run;
  }
  // The engine belongs to `r`, so its records may be used only until this function returns. Exit
  // code 0 implies that it was built.
  engine::Engine* e = r.engineOrNull();
  const engine::TraceRecord* last = nullptr;
  for (const auto& rec : e->trace().records())
    if (rec.kind == runner_trace::kPlaytest) last = &rec;
  if (!last) {
    run.error = "the play-test left no record";
    return run;
  }
  // An absent field leaves the default, but a present one must hold exactly this type, or std::get
  // throws.
  if (const auto* v = last->find("won")) run.won = std::get<bool>(*v);
  if (const auto* v = last->find("seconds")) run.seconds = std::get<double>(*v);
  if (const auto* v = last->find("deaths"))
    run.deaths = static_cast<int>(std::get<std::int64_t>(*v));
  return run;
}

}  // namespace

PlaytestSummary summarize(std::vector<PlaytestRun> runs) {
  PlaytestSummary s;
  std::vector<double> wonTimes;
  double deaths = 0;
  for (const PlaytestRun& run : runs) {
    if (run.won) wonTimes.push_back(run.seconds);
    deaths += run.deaths;
  }
  s.won = static_cast<int>(wonTimes.size());
  if (!wonTimes.empty()) {
    std::sort(wonTimes.begin(), wonTimes.end());
    const std::size_t n = wonTimes.size();
    // The wins 10, 20, 30 and 50 s give (20 + 30) / 2 = 25; without the 50 the middle one, 20, is
    // taken.
    s.medianSeconds = n % 2 ? wonTimes[n / 2] : (wonTimes[n / 2 - 1] + wonTimes[n / 2]) / 2;
  }
  s.meanDeaths = runs.empty() ? 0 : deaths / static_cast<double>(runs.size());
  s.runs = std::move(runs);
  return s;
}

PlaytestSummary playtest(const PlaytestOptions& o) {
  const int difficulty = difficultyNumber(o.difficulty).value_or(1);
  std::vector<PlaytestRun> runs;
  for (int i = 0; i < o.runs; ++i)
    runs.push_back(playOne(o, difficulty, o.seed + static_cast<std::uint64_t>(i)));
  return summarize(std::move(runs));
}

// The median is printed with one decimal and the deaths with two; with no run won the median reads
// "- s".
std::string playtestLine(const PlaytestOptions& o, const PlaytestSummary& s) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << "playtest " << o.level << " " << o.difficulty << ": "
      << s.runs.size() << " runs, " << s.won << " won, median ";
  if (s.medianSeconds)
    out << *s.medianSeconds << " s";
  else
    out << "- s";
  out << std::setprecision(2) << ", mean deaths " << s.meanDeaths;
  return out.str();
}

std::string playtestReport(const PlaytestOptions& o, const PlaytestSummary& s) {
  nlohmann::json runs = nlohmann::json::array();
  for (const PlaytestRun& r : s.runs) {
    nlohmann::json j = {
        {"seed", r.seed}, {"won", r.won}, {"seconds", r.seconds}, {"deaths", r.deaths}};
    if (!r.error.empty()) j["error"] = r.error;
    runs.push_back(std::move(j));
  }
  nlohmann::json report = {{"level", o.level},
                           {"difficulty", o.difficulty},
                           {"runs", std::move(runs)},
                           {"won", s.won},
                           {"medianSeconds", s.medianSeconds ? nlohmann::json(*s.medianSeconds)
                                                             : nlohmann::json(nullptr)},
                           {"meanDeaths", s.meanDeaths}};
  return report.dump(2) + "\n";
}

}  // namespace runner
