/*
 * Plays a scenario against a newly built engine and turns what goes wrong into an exit code and a
 * message. run() reads the scenario, checks its commands, applies its directives, builds the
 * engine and only then plays; directives must come before the engine, since they change the
 * content folder, seed and preferences it is built from. The start scene is loaded late, at the
 * first command that needs a running game. Commands reach the engine, the marks and the frame
 * stepping through the Context methods, and summary() reads the trace and clocks afterwards.
 */
#include "runner/runner.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/files.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene_loader.h"
#include "runner/story.h"

namespace runner {
namespace {

namespace fs = std::filesystem;

// A run that cannot go on: exit status 2, with this message.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string readText(const std::string& file) {
  engine::FileRead r = engine::readWholeFile(file);
  if (!r) throw SetupError("cannot read " + r.error);
  return std::move(r.bytes);
}

// The debug log keeps its most recent lines, as the desktop's does, so a long run holds a bounded
// log; a scenario's `expect log` looks among them.
constexpr std::size_t kLogLines = 10000;

// loadSceneNow() tells only whether it worked, so startGame() takes the newest log line as the
// reason.
std::string lastError(const engine::Engine& e) {
  const auto& lines = e.logLines();
  return lines.empty() ? std::string("no reason logged") : lines.back();
}

// Prefs files written by the game are only read, so the run never touches the original.
std::vector<std::pair<std::string, engine::PrefValue>> readStore(const std::string& file) {
  try {
    return engine::Prefs::readFile(file);
  } catch (const std::runtime_error& e) {
    throw SetupError(e.what());
  }
}

std::vector<std::pair<std::string, engine::PrefValue>> readJsonPrefs(const std::string& file) {
  // With exceptions off, malformed text parses to a discarded value, which is no object either, so
  // both mistakes end in the same message.
  auto doc = nlohmann::json::parse(readText(file), nullptr, false);
  if (!doc.is_object())
    throw SetupError(file + ": expected a JSON object of keys to integers or strings");
  std::vector<std::pair<std::string, engine::PrefValue>> entries;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it->is_number_unsigned() || it->is_number_integer()) {
      // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit
      // number would become -1 and pass for an int. 2147483647 fits and 2147483648 is refused,
      // where get<int>() would narrow it silently.
      const bool fits =
          it->is_number_unsigned()
              ? it->get<std::uint64_t>() <= std::uint64_t{INT_MAX}
              : it->get<std::int64_t>() >= INT_MIN && it->get<std::int64_t>() <= INT_MAX;
      if (!fits)
        throw SetupError(file + ": \"" + it.key() + "\" is " + it->dump() +
                         ", outside the int range");
      entries.emplace_back(it.key(), it->get<int>());
    } else if (it->is_string())
      entries.emplace_back(it.key(), it->get<std::string>());
    else
      throw SetupError(file + ": \"" + it.key() + "\" must be an integer or a string");
  }
  return entries;
}

}  // namespace

Runner::Runner(Options options) : options_(std::move(options)) {}
// Defined where engine.h is included, because unique_ptr needs the complete Engine type to delete
// it.
Runner::~Runner() = default;

std::string traceLine(const engine::TraceRecord& r) {
  nlohmann::ordered_json j;
  j["frame"] = r.frame;
  j["game"] = r.gameTime;
  j["real"] = r.realTime;
  j["kind"] = r.kind;
  // The fields share one object with the four keys above, so a field called `frame` or `kind`
  // would replace that value. The key is captured by pointer because lambdas cannot capture a
  // structured binding before C++20.
  for (const auto& [k, v] : r.fields) std::visit([&, key = &k](const auto& x) { j[*key] = x; }, v);
  // Without indentation the record stays on one line, as JSON lines need. Bytes that are not valid
  // UTF-8 are replaced; by default dump() would throw on them.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- set-up ----

Scenario Runner::readScenario() const {
  // Text wins over a file. With neither, the scenario is empty and run() steps a fixed number of
  // frames instead.
  if (!options_.scenarioText.empty())
    return parseScenario(options_.scenarioText,
                         options_.scenario.empty() ? "(scenario)" : options_.scenario);
  if (options_.scenario.empty()) return {};
  return parseScenario(readText(options_.scenario), options_.scenario);
}

// Looks at the whole scenario before anything is played, so a mistake in its last line shows at
// once and not after minutes of play. play() relies on this: it uses what findCommand() returns
// without testing it for null.
void Runner::checkCommands(const Scenario& s) const {
  for (const Line& l : s.commands) {
    const CommandDef* def = findCommand(l.name);
    try {
      if (!def) fail("unknown command \"" + l.name + "\"");
      if (def->check) def->check(l.args);
    } catch (const CommandError& e) {
      throw SetupError(s.file + ":" + std::to_string(l.number) + ": " + e.what());
    }
  }
}

void Runner::applyDirectives(const Scenario& s) {
  using Apply = void (*)(Runner&, const Token&);
  static const std::map<std::string, Apply, std::less<>> directives = {
      {"content",
       [](Runner& r, const Token& v) { r.options_.content = r.scenarioRelative(v.text); }},
      {"start", [](Runner& r, const Token& v) { r.options_.scene = v.text; }},
      {"seed",
       [](Runner& r, const Token& v) {
         r.options_.seed = static_cast<std::uint64_t>(integerArg(v, "a seed"));
       }},
      {"frame-time",
       [](Runner& r, const Token& v) {
         const double t = numberArg(v, "seconds per frame");
         // Put as a negation so that NaN, for which both comparisons are false, is refused too.
         if (!(t >= kShortestFrame && t <= kLongestFrame))
           fail("expected " + std::string(kFrameTimeRange) + ", found \"" + v.raw + "\"");
         r.options_.frameTime = t;
       }},
      {"prefs-file",
       [](Runner& r, const Token& v) { r.options_.prefs = r.scenarioRelative(v.text); }},
  };
  for (const Line& l : s.directives) {
    try {
      expectArgs(l.args, 1, 1, l.name + " VALUE");
      directives.at(l.name)(*this, l.args[0]);
    } catch (const CommandError& e) {
      throw SetupError(s.file + ":" + std::to_string(l.number) + ": " + e.what());
    }
  }
}

// For the scenario tests/a/run.txt the path ../x.json becomes tests/x.json. The path stays as it
// is when the scenario came as text or lies in the working directory, since scenarioDir_ is then
// empty.
std::string Runner::scenarioRelative(const std::string& path) const {
  if (fs::path(path).is_absolute() || scenarioDir_.empty()) return path;
  return (fs::path(scenarioDir_) / path).lexically_normal().string();
}

void Runner::buildEngine() {
  engine::EngineSettings settings;
  settings.contentRoot = options_.content;
  settings.seed = options_.seed;
  settings.prefsWaitEachFrame = true;
  engine_ = std::make_unique<engine::Engine>(settings);
  engine_->setLogLimit(kLogLines);
  engine_->trace().setKeeping(true);
  runEngineSetups(*engine_);
  if (!options_.prefs.empty()) loadPrefsFile(options_.prefs);
  // The trace starts with the game: what set-up wrote is not part of it.
  engine_->trace().clear();
  if (!options_.trace.empty()) {
    traceOut_.open(options_.trace, std::ios::binary | std::ios::trunc);
    if (!traceOut_) throw SetupError("cannot write the trace to " + options_.trace);
    // Each record goes to the file as it is emitted, so a run that stops early still leaves what
    // happened up to then. The listener is added after the clear above, so that the file and the
    // kept trace begin at the same record.
    engine_->trace().addListener(
        [this](const engine::TraceRecord& r) { traceOut_ << traceLine(r) << '\n'; });
  }
  try {
    engine::installSceneList(*engine_, options_.content);
  } catch (const engine::SceneError& e) {
    throw SetupError(e.what());
  }
  // startGame() asks for scene 0 when no start scene is named, so the list must not be empty.
  if (engine_->sceneCount() == 0)
    throw SetupError(options_.content + "/scenes.json lists no scene");
}

void Runner::loadPrefsFile(const std::string& file) {
  auto entries = fs::path(file).extension() == ".json" ? readJsonPrefs(file) : readStore(file);
  engine::Prefs& p = engine_->prefs();
  for (const auto& [k, v] : entries) {
    if (const int* i = std::get_if<int>(&v))
      p.setInt(k, *i);
    else
      p.setString(k, std::get<std::string>(v));
  }
  p.flush();
}

void Runner::startGame() {
  started_ = true;
  std::string scene = options_.scene.empty() ? engine_->sceneName(0) : options_.scene;
  if (engine_->sceneIndex(scene) < 0)
    throw SetupError("no scene \"" + scene + "\" in " + options_.content);
  if (!engine_->loadSceneNow(scene)) throw SetupError(lastError(*engine_));
}

// ---- playing ----

void Runner::stepFrames(long frames) {
  // A game that quits ends the stepping early, and that is no error.
  for (long i = 0; i < frames && !engine_->quitRequested(); ++i)
    engine_->step(static_cast<float>(options_.frameTime));
}

std::size_t Runner::markPosition(std::string_view name) const {
  auto it = marks_.find(name);
  if (it == marks_.end()) fail("no mark \"" + std::string(name) + "\" set before this line");
  return it->second;
}

void Runner::setMark(const std::string& name) {
  // A mark is the index of the next record: set after 12 records, it is 12. play() emits a
  // command's own record before running it, so the record of the `mark` line itself lies before
  // the mark.
  marks_[name] = engine_->trace().records().size();
}

void Runner::play(const Scenario& s, Result& result) {
  for (const Line& l : s.commands) {
    line_ = &l;
    const CommandDef& def = *findCommand(l.name);
    // Set-up commands ahead of this point work on an engine with no scene loaded. The call stands
    // outside the try block, so a scene that cannot be loaded is reported by run() without a
    // scenario line.
    if (!started_ && def.setup == Setup::No) startGame();
    const std::string where = s.file + ":" + std::to_string(l.number) + ": ";
    try {
      // Expectations leave no record, so they do not alter the trace they may be checking. For
      // other commands the record comes first, ahead of those the command causes.
      if (l.name != "expect")
        engine_->trace().emit(runner_trace::kScenario,
                              {{"line", std::int64_t{l.number}}, {"command", l.source}});
      def.run(*this, l.args);
    } catch (const ExpectationFailed& e) {
      result.exitCode = 1;
      result.message = where + l.source + ": " + e.what();
      return;
    } catch (const std::exception& e) {
      result.exitCode = 2;
      result.message = where + e.what();
      return;
    }
    // Only commands that went through are counted, and an `expect` counts in both totals: three
    // actions and two expectations make 5 and 2.
    ++result.commands;
    if (l.name == "expect") ++result.expectations;
  }
  line_ = nullptr;
}

Result Runner::run() {
  Result result;
  try {
    // Beside a scenario text, the scenario's name is no path and must not set the folder.
    if (!options_.scenario.empty() && options_.scenarioText.empty())
      scenarioDir_ = fs::path(options_.scenario).parent_path().string();
    Scenario s = readScenario();
    checkCommands(s);
    applyDirectives(s);
    buildEngine();
    play(s, result);
    // A scenario made up of set-up commands alone still gets its start scene loaded.
    if (result.exitCode == 0 && !started_) startGame();
    if (result.exitCode == 0 && options_.scenario.empty() && options_.scenarioText.empty())
      stepFrames(options_.frames);
  } catch (const std::exception& e) {
    result.exitCode = 2;
    result.message = e.what();
  }
  if (traceOut_.is_open()) {
    // A trace cut short by a full disk would pass for the whole run: its loss fails the run.
    traceOut_.close();
    // A run that already has code 2 keeps its own message. Otherwise the code becomes 1, and the
    // message of a failed expectation is kept behind this one. EIO stands in when the stream left
    // no errno.
    if (traceOut_.fail() && result.exitCode != 2) {
      result.exitCode = 1;
      result.message = "cannot write the trace to " + options_.trace + ": " +
                       std::strerror(errno ? errno : EIO) +
                       (result.message.empty() ? "" : "; " + result.message);
    }
  }
  return result;
}

std::string Runner::summary(const Result& result, bool withCounts) const {
  std::ostringstream out;
  const std::string what = options_.scenario.empty() ? "run" : options_.scenario;
  if (!withCounts)
    out << (result.exitCode == 0 ? "The run played to its end.\n"
                                 : "The run stopped early: " + result.message + "\n");
  else if (result.exitCode == 0)
    out << what << ": passed (" << result.commands << " commands, " << result.expectations
        << " expectations held)\n";
  else
    out << what << ": FAILED\n  " << result.message << "\n";
  // A run that failed before buildEngine() has no trace or clocks to report.
  if (!engine_) return out.str();
  out << story(engine_->trace().records());
  if (!withCounts) return out.str();
  const engine::Time& t = engine_->time();
  out << std::fixed << std::setprecision(2) << "frames " << t.frameCount << ", real time "
      << t.realTime << " s, game time " << t.time << " s, time scale " << engine_->timeScale()
      << "\n";
  out << "active scene: "
      << (engine_->activeSceneName().empty() ? "(none)" : engine_->activeSceneName())
      << (engine_->quitRequested() ? " (the game quit)" : "") << "\n";
  std::map<std::string, std::size_t> counts;
  std::string scenes;
  for (const auto& r : engine_->trace().records()) {
    ++counts[r.kind];
    if (r.kind == "scene.loaded")
      if (const auto* name = std::get_if<std::string>(r.find("scene"))) {
        if (!scenes.empty()) scenes += " -> ";
        scenes += *name;
      }
  }
  if (!scenes.empty()) out << "scenes loaded: " << scenes << "\n";
  out << "trace: " << engine_->trace().records().size() << " records\n";
  for (const auto& [kind, n] : counts)
    out << "  " << std::left << std::setw(20) << kind << std::right << std::setw(6) << n << "\n";
  return out.str();
}

}  // namespace runner
