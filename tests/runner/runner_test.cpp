// The headless runner on a fixture scene: each command's effect, each expectation holding and
// failing with its message, bad lines refused before anything runs, directives, and the trace.
#include "runner/runner.h"
#include "platform/engine/type_registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/widgets/scroll_rect.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Records what the runner did to it in the trace, so scenarios can count it.
class RunnerProbe : public Component, public DragHandler {
 public:
  // Hit adds to this instead of setting it, so a click's 2 followed by a call's 3 leaves 5, and a
  // call that was lost or ran twice shows in the total.
  int hits = 0;
  float speed = 1;
  std::string word;
  Ref<Object> who;
  void Hit(int n) { hits += n; }
  void Say(const std::string& s) { engine().log("said " + s); }
  void Aim(Object* o) { who = o; }
  void Leave() { engine().quit(); }
  // Puts one random draw into the trace, which gives the trace bytes something that depends on the
  // run's seed.
  void Roll() {
    engine().trace().emit("probe.roll", {{"value", double{engine().randomRange(0, 1)}}});
  }
  void update() override {
    // The same component also sits on Menu/List and Zone. Without this name check each of them
    // would record the key as well, and the per-frame key counts would be three times too high.
    if (object().name() != "Probe") return;
    // The two queries are recorded separately because they differ over time: holding a key for
    // three frames gives one escape_down and three escape_held, while a tap gives an escape_down
    // and no escape_held.
    if (engine().input().getKeyDown(Key::Escape)) engine().trace().emit("probe.escape_down");
    if (engine().input().getKey(Key::Escape)) engine().trace().emit("probe.escape_held");
  }
  // Runs on the probe that shares Zone's object, so the name recorded is that of the collider that
  // came in, not of the trigger itself.
  void onTriggerEnter(Collider& other) override {
    engine().trace().emit("probe.enter", {{"who", other.object().name()}});
  }
  // The three drag callbacks share one record kind and differ in the phase field, so a scenario
  // can count the whole gesture (probe.drag) or one part of it (where phase=move).
  void onBeginDrag() override {
    engine().trace().emit("probe.drag", {{"phase", std::string("begin")}});
  }
  void onDrag() override { engine().trace().emit("probe.drag", {{"phase", std::string("move")}}); }
  void onEndDrag() override {
    engine().trace().emit("probe.drag", {{"phase", std::string("end")}});
  }
};

// Registration happens during static initialisation, before main, so the type is known by the time
// any fixture scene names it. The comma expression discards the result of add and yields true to
// initialise the constant, which nothing reads.
[[maybe_unused]] const bool reg =
    (engine::TypeRegistry::instance().add<RunnerProbe>("RunnerProbe",
                                                       [](auto& t) {
                                                         // These strings are what scenes and scenarios write,
                                                         // as in "RunnerProbe.hits" or "operation": "Hit".
                                                         // Renaming one means changing the scene text, the
                                                         // scenario lines and the expected messages with it.
                                                         t.field("hits", &RunnerProbe::hits);
                                                         t.field("speed", &RunnerProbe::speed);
                                                         t.field("word", &RunnerProbe::word);
                                                         t.field("who", &RunnerProbe::who);
                                                         t.op("Hit", &RunnerProbe::Hit);
                                                         t.op("Say", &RunnerProbe::Say);
                                                         t.op("Aim", &RunnerProbe::Aim);
                                                         t.op("Leave", &RunnerProbe::Leave);
                                                         t.op("Roll", &RunnerProbe::Roll);
                                                       }),
     true);

// The tests depend on this layout. Play's click calls Hit with 2 on Probe. Hidden is inactive
// while its child Inner is active in itself, which tells "active" from "active-self". Zone is 4
// deep and centred on z 10, so it spans z 8 to 12, clear of Walker at the origin. List carries
// both a ScrollRect and a probe, so one drag reaches both.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Menu", "children": [
    {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Hello"}}]},
    {"name": "Play", "components": [{"type": "Button", "onClick": [
      {"target": "Probe", "component": "RunnerProbe", "operation": "Hit", "argument": 2}]}]},
    {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false}}]},
    {"name": "Bar", "components": [{"type": "Image", "fields": {"fillAmount": 0.25}}]},
    {"name": "Hidden", "active": false, "children": [{"name": "Inner"}]},
    {"name": "List", "components": [{"type": "ScrollRect", "fields": {"content": "Menu/List/Content"}},
                                    {"type": "RunnerProbe"}],
     "children": [{"name": "Content"}]}]},
  {"name": "Probe", "components": [{"type": "RunnerProbe"}]},
  {"name": "Walker", "components": [{"type": "CharacterBody"}]},
  {"name": "Zone", "transform": {"position": [0, 0, 10]},
   "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 4]}}, {"type": "RunnerProbe"}]},
  {"name": "Pad", "components": [{"type": "InputControl"}]}
]})";

// Shares no object with the menu, and comes second in scenes.json, so reaching it takes an
// explicit "start next".
constexpr const char* kNext = R"({"objects": [{"name": "Other"}]})";

// Fixture content and a scenario file in a temporary folder.
class RunnerTest : public ::testing::Test {
 protected:
  // The process id separates parallel processes and the counter separates fixtures built within
  // one process, since gtest makes a new fixture object for each test.
  RunnerTest() {
    // ctest runs cases as parallel processes: the folder is unique to this one.
    root_ = fs::temp_directory_path() /
            ("runner_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    // Process ids are reused, so a folder of the same name may remain from a run that ended before
    // its destructor; its files must not leak into this case.
    fs::remove_all(root_);
    write("content/scenes.json", R"({"scenes": ["menu", "next"]})");
    write("content/scenes/menu.json", kMenu);
    write("content/scenes/next.json", kNext);
  }
  ~RunnerTest() override { fs::remove_all(root_); }

  // Takes a path relative to root_, creates its parent folders and replaces an existing file. The
  // stream is a temporary, so it is closed at the end of its statement and the text is on disk
  // before a runner opens it.
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  // Every call writes the same play.scn, so with two calls in one test the later scenario replaces
  // the earlier one. Fields beyond content and scenario keep their defaults until the caller
  // changes them.
  runner::Options options(const std::string& scenario) {
    write("play.scn", scenario);
    runner::Options o;
    o.content = (root_ / "content").string();
    o.scenario = (root_ / "play.scn").string();
    return o;
  }
  // Runs the scenario; the message has the scenario's path written as "play.scn".
  runner::Result play(const std::string& scenario, runner::Options* custom = nullptr) {
    // With custom options the scenario argument is ignored: its text was already written by the
    // options() call that made them. That is why such callers pass "".
    runner::Options o = custom ? *custom : options(scenario);
    // The runner is kept after the run so that a test can inspect its engine and summary. A second
    // play() in the same test replaces it, and references taken from the earlier engine then
    // dangle.
    runner_ = std::make_unique<runner::Runner>(o);
    runner::Result r = runner_->run();
    const std::string path = (root_ / "play.scn").string();
    // The temporary folder's name changes from run to run; replacing it lets expected messages be
    // written as constants. Just the first occurrence is replaced.
    if (auto at = r.message.find(path); at != std::string::npos)
      r.message.replace(at, path.size(), "play.scn");
    return r;
  }
  // Needs an earlier play() that got as far as creating an engine, because neither pointer is
  // checked. Tests that read the engine's state for their result mostly assert the exit code
  // first.
  Engine& engine() { return *runner_->engineOrNull(); }

  fs::path root_;
  std::unique_ptr<runner::Runner> runner_;
  static inline int counter_ = 0;
};

// Hits reach 5 as 2 from the button's onClick plus 3 from the direct call. Hidden/Inner is
// reported inactive through its parent yet active in itself, so both forms of the expectation are
// needed.
TEST_F(RunnerTest, CommandsReachTheGame) {
  auto r = play(R"(
frames 1
click Menu/Play                     # Hit 2
call Probe RunnerProbe.Hit 3
call Probe RunnerProbe.Aim Menu/Title
set Probe RunnerProbe.word "two words"
set Probe RunnerProbe.speed 2.5
input fire true
input moveY 0.5
timescale 0.5
prefs set level2 1
prefs set-string lang "en"
expect field Probe RunnerProbe.hits 5
expect field Probe RunnerProbe.who Menu/Title
expect field Probe RunnerProbe.word "two words"
expect field Probe RunnerProbe.speed 2.5
expect field Pad InputControl.fire true
expect field Pad InputControl.moveY 0.5
expect timescale 0.5
expect pref level2 1
expect pref lang "en"
expect text Menu/Title "Hello"
expect fill Menu/Bar 0.25
expect active Menu/Hidden false
expect active Menu/Hidden/Inner false
expect active-self Menu/Hidden/Inner true
expect exists Menu/Nothing false
expect count ui.click 1 where object=Play
)");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  // The scenario has 16 expect lines. Checking the number shows that each was evaluated, which a
  // zero exit code alone would not.
  EXPECT_EQ(r.expectations, 16);
}

// The marks limit each count to its own part: without "since tap" the second escape_down count
// would also include the first press. The frame after the release lets the key come up before the
// tap begins.
TEST_F(RunnerTest, KeysPressHoldAndTapAcrossFrames) {
  auto r = play(R"(
frames 1
mark start
key press Escape
frames 3
expect count probe.escape_down 1 since start
expect count probe.escape_held 3 since start
key release Escape
frames 1
mark tap
key tap Escape
frames 2
expect count probe.escape_down 1 since tap
expect count probe.escape_held 0 since tap
)");
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

// The zero count before the move shows that Walker starts outside Zone. Moving it to z 10 puts it
// at the centre of the 8 to 12 span, and the frames that follow give physics time to report the
// entry.
TEST_F(RunnerTest, MovingACharacterBodyIntoATriggerSetsItOff) {
  auto r = play(R"(
frames 2
expect count probe.enter 0
move Walker 0 0 10
frames 3
expect count probe.enter 1 where who=Walker
)");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  // The body must still be where the command put it after three frames, so the move cannot be a
  // passing offset that the character's own motion undoes.
  EXPECT_NEAR(engine().findByPath("Walker")->transform().position().z, 10, 1e-3);
}

// One begin, two moves and one end make four records, two of them with phase=move.
TEST_F(RunnerTest, DragsDriveTheScrollViewAndItsHandlers) {
  auto r = play(R"(
frames 1
drag Menu/List begin
drag Menu/List 40
drag Menu/List -15
drag Menu/List end
expect count probe.drag 4
expect count probe.drag 2 where phase=move
)");
  ASSERT_EQ(r.exitCode, 0) << r.message;
  // The content follows the sum of the moves, 40 - 15 = 25, so each number in a drag line is a
  // step from the last position and not an absolute one.
  EXPECT_FLOAT_EQ(engine().findByPath("Menu/List/Content")->transform().localPosition().x, 25);
}

// 0.25 s at 0.1 s a frame is 2.5 frames, rounded up to 3; the later 1 s is 10 frames. Seconds are
// counted on the real clock, so the second wait still ends although the time scale is 0.
TEST_F(RunnerTest, SecondsRoundUpToWholeFramesOfRealTime) {
  auto r = play("frame-time 0.1\nseconds 0.25\ntimescale 0\nseconds 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(engine().frame(), 3 + 10);
  // Real time covers all 13 frames, 1.3 s. Game time stops at the 0.3 s of the first three,
  // because the other ten ran at time scale 0.
  EXPECT_NEAR(engine().time().realTime, 1.3, 1e-6);
  EXPECT_NEAR(engine().time().time, 0.3, 1e-6);
}

// The count of 0 straight after the send shows that the message waits in a queue; the next frame
// delivers it, and Say's log line appears with it.
TEST_F(RunnerTest, HostMessagesArriveInTheNextFrame) {
  auto r = play(R"(
frames 1
send Probe Say hello
expect count host.message 0
frames 1
expect count host.message 1 where object=Probe operation=Say argument=hello
expect log "said hello"
expect log-contains "said"
)");
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

// The mark is set before the scene loads, so "since begin" takes in the load that follows it. Were
// the scene loaded first, that count would be 0.
TEST_F(RunnerTest, SetupCommandsRunBeforeTheStartSceneLoads) {
  auto r = play(
      "start next\nprefs set level3 1\nmark begin\nexpect scene next\nexpect count scene.loaded 1 "
      "since begin\n");
  ASSERT_EQ(r.exitCode, 0) << r.message;
  // The write came before the scene: it is not in the trace, which starts with the game.
  auto& records = engine().trace().records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().kind, "scenario");
  // A single load means that "start next" replaces the default first scene; menu is not loaded on
  // the way.
  EXPECT_EQ(engine().trace().count("scene.loaded"), 1u);
}

TEST_F(RunnerTest, ContentDirectiveIsRelativeToTheScenario) {
  write("fixture/scenes.json", R"({"scenes": ["only"]})");
  write("fixture/scenes/only.json", R"({"objects": [{"name": "Fixture"}]})");
  runner::Options o = options("content fixture\nexpect scene only\nexpect exists Fixture true\n");
  // The option names a folder that does not exist, so the run can succeed only if the scenario's
  // own content directive overrides it.
  o.content = "/nonexistent";
  auto r = play("", &o);
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

// The JSON types carry over: 1 is read back as an integer and "zh" as a string. The file sits
// beside play.scn, and the directive gives just its name.
TEST_F(RunnerTest, PrefsFileSeedsTheStoreWithoutTracingIt) {
  write("start.json", R"({"level2": 1, "lang": "zh"})");
  auto r = play(
      "prefs-file start.json\nexpect pref level2 1\nexpect pref lang \"zh\"\nexpect count "
      "pref.write 0\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(RunnerTest, PrefsStoreFileIsReadButNeverWritten) {
  const std::string file = (root_ / "saved.db").string();
  {
    // The inner scope closes this store before the runner opens the same file.
    Prefs saved(file);
    saved.setInt("level4", 1);
    ASSERT_TRUE(saved.flush());
  }
  runner::Options o =
      options("expect pref level4 1\nprefs set level4 2\nframes 2\nexpect pref level4 2\n");
  o.prefs = file;
  auto r = play("", &o);
  EXPECT_EQ(r.exitCode, 0) << r.message;
  // Opens the file afresh after the run. The scenario saw its own write of 2, but the file must
  // still hold 1, so a developer's saved game can be used as input without being changed.
  Prefs after(file);
  EXPECT_EQ(after.getInt("level4"), 1);
}

// A game that was killed leaves its latest progress in the store's write-ahead log.
TEST_F(RunnerTest, PrefsStoreFileIncludesWhatItsLogHolds) {
  const std::string file = (root_ / "live.db").string();
  Prefs live(file);  // still open, as in a game that has not closed it
  live.setInt("level7", 1);
  // The flush commits the row while the connection stays open. SQLite normally folds the log into
  // the main file when the last connection closes, so a reader that copied live.db alone could
  // miss level7.
  ASSERT_TRUE(live.flush());
  runner::Options o = options("expect pref level7 1\n");
  o.prefs = file;
  auto r = play("", &o);
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(RunnerTest, PrefsFilesThatCannotBeTakenAsTheyAreAreRefusedByName) {
  // Plain '#' bytes lack the SQLite header, so the failure comes from the first read of the file
  // and the message carries SQLite's own wording.
  write("garbage.db", std::string(4096, '#'));
  write("big.json", R"({"level2": 1099511627776})");
  // One below the smallest 32-bit int, so this checks the exact lower edge; big.json is far beyond
  // the upper one.
  write("low.json", R"({"level2": -2147483649})");
  const std::string store = (root_ / "wide.db").string();
  {
    // Lets Prefs create the table and a row, which the SQL below then changes. The scope ends
    // first so that the row is stored and the file released.
    Prefs wide(store);
    wide.setInt("level3", 1);
  }
  {
    sqlite3* db = nullptr;
    // Uses SQLite directly because 99999999999 does not fit an int. The UPDATE has no WHERE, which
    // is fine here as the table holds one key.
    sqlite3_open(store.c_str(), &db);
    sqlite3_exec(db, "UPDATE prefs SET ivalue = 99999999999", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // The messages are built at run time because they contain the preference file's full path, and
  // play() shortens only the scenario's path.
  const std::pair<std::string, std::string> cases[] = {
      {"garbage.db", "cannot read preferences file " + (root_ / "garbage.db").string() +
                         ": read: file is not a database"},
      {"big.json",
       (root_ / "big.json").string() + ": \"level2\" is 1099511627776, outside the int range"},
      {"low.json",
       (root_ / "low.json").string() + ": \"level2\" is -2147483649, outside the int range"},
      {"wide.db", "cannot read preferences file " + store +
                      ": key \"level3\" holds 99999999999, outside the int range"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    runner::Options o = options("frames 1\n");
    o.prefs = (root_ / name).string();
    auto r = play("", &o);
    // Code 2 marks a run that could not be carried out, as opposed to 1 for an expectation that
    // failed.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.message, message);
  }
}

TEST_F(RunnerTest, FramesStopAdvancingOnceTheGameQuits) {
  // Quitting makes "frames 50" return without advancing, but the scenario goes on to its next
  // line, so the quit can still be checked.
  auto r = play("frames 2\ncall Probe RunnerProbe.Leave\nframes 50\nexpect count quit 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(engine().frame(), 2);
}

// One row of the table: exit code 1 is an expectation that did not hold, 2 a scenario that could
// not be run as written. The message is compared whole, after the temporary paths are replaced by
// "play.scn" and "<content>".
struct FailureCase {
  const char* name;
  const char* scenario;
  int exitCode;
  const char* message;
};

// gtest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// Rows whose faulty line follows "frames 1" and still give code 2 pair with the plain ones to
// cover later lines. Some numbers sit at type limits: 4294967295 fits 32 unsigned bits but not an
// int, and 1e39 exceeds the largest float, about 3.4e38. In the distance rows Walker at (3, 0, 4)
// is 5 m from Menu at the origin, beyond 4.5 and short of 5.5.
const FailureCase kFailures[] = {
    {"wrong scene", "expect scene next\n", 1,
     "play.scn:1: expect scene next: expected scene \"next\", found scene \"menu\""},
    {"inactive object", "frames 1\nexpect active Menu/Hidden true\n", 1,
     "play.scn:2: expect active Menu/Hidden true: expected Menu/Hidden active, found inactive"},
    {"missing object in an expectation", "expect active Menu/Gone true\n", 1,
     "play.scn:1: expect active Menu/Gone true: expected an object at \"Menu/Gone\", found none"},
    {"field value", "expect field Probe RunnerProbe.hits 4\n", 1,
     "play.scn:1: expect field Probe RunnerProbe.hits 4: expected RunnerProbe.hits = 4, found 0"},
    {"label text", "expect text Menu/Title \"Bye\"\n", 1,
     "play.scn:1: expect text Menu/Title \"Bye\": expected text \"Bye\", found \"Hello\""},
    {"fill amount", "expect fill Menu/Bar 0.5\n", 1,
     "play.scn:1: expect fill Menu/Bar 0.5: expected fill 0.5, found 0.25"},
    {"pref type", "prefs set-string level2 \"1\"\nexpect pref level2 1\n", 1,
     "play.scn:2: expect pref level2 1: expected level2 = 1, found \"1\""},
    {"unexpected pref", "prefs set level2 1\nexpect no-pref level2\n", 1,
     "play.scn:2: expect no-pref level2: expected no level2, found level2 = 1"},
    {"record count", "mark m\nframes 1\nexpect count ui.click >=1 since m where object=Play\n", 1,
     "play.scn:3: expect count ui.click >=1 since m where object=Play: expected at least 1 "
     "ui.click record(s) "
     "since m where object=Play, found 0"},
    {"stops at the first failure", "expect timescale 2\nexpect scene nowhere\n", 1,
     "play.scn:1: expect timescale 2: expected time scale 2.0, found 1.0"},
    {"unknown command", "frames 1\njump 3\n", 2, "play.scn:2: unknown command \"jump\""},
    {"bad arity found before running", "frames 1\nmove Walker 1 2\n", 2,
     "play.scn:2: usage: move PATH X Y Z"},
    {"unknown key", "key press Enter\n", 2, "play.scn:1: unknown key \"Enter\""},
    {"negative frame count found before running", "frames 1\nframes -3\n", 2,
     "play.scn:2: usage: frames N (-3 is below 0)"},
    {"coordinate that is not a number", "move Walker 1 x 2\n", 2,
     "play.scn:1: usage: move PATH X Y Z (\"x\" is not a number)"},
    {"unknown expectation", "expect colour Menu red\n", 2,
     "play.scn:1: expect what? \"colour\" is not one of: active, active-self, count, distance, "
     "exists, field, fill, log, log-contains, no-pref, pref, scale, scene, text, timescale"},
    {"misspelt since", "mark m\nexpect count ui.click 0 sinse m\n", 2,
     "play.scn:2: unexpected \"sinse\"; usage: expect count KIND N|>=N|<=N [since MARK] [where "
     "KEY=VALUE ...]"},
    {"more seconds than a run can play", "seconds 1e300\n", 2,
     "play.scn:1: seconds 1e300 is more frames than a run can play"},
    {"too many frames for a run to count", "frame-time 0.0001\nseconds 1e30\n", 2,
     "play.scn:2: seconds 1e30 is more frames than a run can play"},
    // Above 0, yet nothing once the engine's float clock has it.
    {"frame time below float", "frame-time 1e-300\n", 2,
     "play.scn:1: expected a number of seconds from 0.0001 to 1, found \"1e-300\""},
    {"frame time beyond float", "frame-time 1e300\n", 2,
     "play.scn:1: expected a number of seconds from 0.0001 to 1, found \"1e300\""},
    {"frame time zero", "frame-time 0\n", 2,
     "play.scn:1: expected a number of seconds from 0.0001 to 1, found \"0\""},
    {"host age beyond int", "host set age 99999999999\n", 2,
     "play.scn:1: expected an age rating (an integer from -2147483648 to 2147483647), found "
     "\"99999999999\""},
    {"prefs value beyond int", "prefs set level2 4294967295\n", 2,
     "play.scn:1: expected an integer value (an integer from -2147483648 to 2147483647), found "
     "\"4294967295\""},
    {"time scale beyond float", "timescale 1e39\n", 2,
     "play.scn:1: expected a time scale (a number within the float range), found \"1e39\""},
    {"distance too far", "move Walker 3 0 4\nexpect distance Walker Menu 4.5\n", 1,
     "play.scn:2: expect distance Walker Menu 4.5: expected Walker within 4.5 m of Menu, found "
     "5.0 m"},
    {"distance too near", "move Walker 3 0 4\nexpect distance Walker Menu 5.5 6\n", 1,
     "play.scn:2: expect distance Walker Menu 5.5 6: expected Walker within 5.5..6.0 m of Menu, "
     "found 5.0 m"},
    {"directive after a command", "frames 1\nstart next\n", 2,
     "play.scn:2: directive \"start\" must come before every command"},
    {"unclosed quote", "expect text Menu/Title \"Hello\n", 2, "play.scn:1: unclosed quote"},
    {"missing object", "click Menu/Nope\n", 2, "play.scn:1: no object at path \"Menu/Nope\""},
    {"locked button", "frames 1\nclick Menu/Locked\n", 2,
     "play.scn:2: \"Menu/Locked\" cannot be clicked now (inactive, disabled or not interactable)"},
    {"unknown field", "set Probe RunnerProbe.lives 3\n", 2,
     "play.scn:1: RunnerProbe has no field \"lives\""},
    {"field value of the wrong type", "set Probe RunnerProbe.hits \"many\"\n", 2,
     "play.scn:1: RunnerProbe.hits: expected an integer, found string \"many\""},
    {"missing component", "call Probe Text.Hit\n", 2,
     "play.scn:1: \"Probe\" has no Text component"},
    {"operation argument", "call Probe RunnerProbe.Hit \"x\"\n", 2,
     "play.scn:1: RunnerProbe.Hit does not take \"x\""},
    {"mark never set", "expect count ui.click 0 since nowhere\n", 2,
     "play.scn:1: no mark \"nowhere\" set before this line"},
    {"no such start scene", "start nowhere\nframes 1\n", 2, "no scene \"nowhere\" in <content>"},
};

class RunnerFailures : public RunnerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RunnerFailures, StopWithFileLineAndWhatWasFound) {
  const FailureCase& c = GetParam();
  auto r = play(c.scenario);
  std::string msg = r.message;
  const std::string content = (root_ / "content").string();
  // Needed by the missing start scene, whose message names the content folder instead of a
  // scenario line.
  if (auto at = msg.find(content); at != std::string::npos)
    msg.replace(at, content.size(), "<content>");
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(msg, c.message);
}

INSTANTIATE_TEST_SUITE_P(Table, RunnerFailures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& p) {
                           // gtest accepts letters, digits and underscores in these names, so
                           // "wrong scene" becomes "wrong_scene". Names must also be unique after
                           // this step: two rows that differ only in punctuation would clash.
                           std::string n = p.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(RunnerTest, TraceLinesCarryFrameClocksKindAndFieldsInOrder) {
  runner::Options o = options("frames 2\nclick Menu/Play\n");
  o.trace = (root_ / "trace.jsonl").string();
  ASSERT_EQ(play("", &o).exitCode, 0);
  std::ifstream in(o.trace);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u);  // the click's own sound follows it
  // Compared as a whole line, which fixes the order of the keys and the number format: clocks are
  // written as 0.0, while frame and index are plain integers.
  EXPECT_EQ(lines[0],
            R"({"frame":0,"game":0.0,"real":0.0,"kind":"scene.loaded","scene":"menu","index":0})");
  // The first 10 characters end at the frame number, so the clock values after it stay out of the
  // comparison.
  EXPECT_EQ(lines[3].substr(0, 10), R"({"frame":2)");
  // The closing brace in the pattern shows that object is the click's last field. The sound's
  // pattern below has none, so further fields may follow its clip.
  EXPECT_NE(lines[3].find(R"("kind":"ui.click","object":"Play"})"), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find(R"("kind":"audio.one_shot","object":"Play","clip":"ui/click")"),
            std::string::npos)
      << lines[4];
}

TEST_F(RunnerTest, SameScenarioAndSeedGiveTheSameTraceBytes) {
  // Runs the same scenario with a given seed and returns the trace file's bytes. Only the seed and
  // the trace's name vary between calls, so a difference in the result comes from the seed.
  auto traceOf = [&](std::uint64_t seed, const std::string& name) {
    runner::Options o = options(
        "frames 1\ncall Probe RunnerProbe.Roll\nclick Menu/Play\nframes 3\n"
        "call Probe RunnerProbe.Roll\n");
    o.seed = seed;
    o.trace = (root_ / name).string();
    EXPECT_EQ(play("", &o).exitCode, 0);
    std::ifstream in(o.trace, std::ios::binary);
    // The stream-buffer iterator copies every byte, white space and line ends included, which a
    // formatted read would drop.
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string first = traceOf(5, "a.jsonl");
  // Confirms that a random draw is in the trace; without one, equal traces would say nothing about
  // the seed. The different seed below then shows that the draws really depend on it.
  EXPECT_NE(first.find("probe.roll"), std::string::npos);
  EXPECT_EQ(first, traceOf(5, "b.jsonl"));
  EXPECT_NE(first, traceOf(6, "c.jsonl"));
}

TEST_F(RunnerTest, SummaryCountsRecordsByKind) {
  ASSERT_EQ(play("frames 1\nclick Menu/Play\nclick Menu/Play\n").exitCode, 0);
  // Asked for after run() has returned, which works because the fixture still owns the runner.
  std::string s = runner_->summary({});
  EXPECT_NE(s.find("passed"), std::string::npos) << s;
  EXPECT_NE(s.find("active scene: menu"), std::string::npos) << s;
  // The column padding is part of the match, and the line end after the 2 keeps a count such as 20
  // from passing.
  EXPECT_NE(s.find("  ui.click                 2\n"), std::string::npos) << s;
}

}  // namespace
