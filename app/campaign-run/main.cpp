// campaign-run: plays the game without a display. See docs/scenario-format.md.
#include <CLI/CLI.hpp>
#include <charconv>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "cli_checks.h"
#include "game/registration.h"
#include "install_paths.h"
#include "platform/engine/type_registry.h"
#include "runner/playtest.h"
#include "runner/runner.h"
#ifdef CAMPAIGN_JVM_HOST
#include "runner/jni/jvm_runner_host.h"
#endif
#include "run_log.h"

namespace {

// The Java host's classes: the jar the build made, in the build tree's java folder above the
// program.
std::string hostJar() {
  // An unreadable program link gives an empty path here, so the loop below never runs and the bare
  // relative jar name is the answer.
  std::filesystem::path at = app::programFolder();
  // Tries the program's own folder and the three above it. From build/release/app/campaign-run
  // that is campaign-run, app, release and then build. The bound also ends the walk at the root,
  // whose parent is itself and so never becomes empty.
  for (int up = 0; up < 4 && !at.empty(); ++up, at = at.parent_path())
    if (std::filesystem::exists(at / "java" / "campaign-host.jar"))
      return (at / "java" / "campaign-host.jar").string();
  return "campaign-host.jar";
}

// `--host jvm`: the Java host through JNI in place of the scripted one. Empty when it is set.
std::string useHost(const std::string& kind, const std::string& classPath) {
  // An empty result means success here and in main. The option's IsMember check lets only
  // "scripted" and "jvm" through, so whatever is not "jvm" needs no set-up.
  if (kind != "jvm") return {};
#ifdef CAMPAIGN_JVM_HOST
  return host::jni::useJvmHostInRunner(classPath).value_or("");
#else
  (void)classPath;
  return "--host jvm: campaign-run was built without a JDK";
#endif
}

}  // namespace

// Parses the options, settles the data folder, then takes one of two ways: a play-test, which
// returns on its own, or a single Runner, for which --demo only presets the scenario and the
// summary. Bad usage and failed preparation end with 2; otherwise a single run ends with the
// runner's own exit code, and a play-test with 0 once its line and any report are out.
int main(int argc, char** argv) {
  game::registerGame(engine::TypeRegistry::instance());
  // CLI11 keeps references to these variables and fills them during parse, so they must live until
  // then. An option that is not given leaves its variable's initial value as the default.
  runner::Options o;
  bool summary = false;
  bool demo = false;
  CLI::App app{
      "campaign-run plays the campaign without a display: it loads the game's\n"
      "scenes, steps frames, plays a scenario of scripted input and writes what\n"
      "the game did as a trace. With no scenario it runs frames from the start."};
  app.set_version_flag("--version", std::string("campaign-run ") + app::version());
  app.add_option("--content", o.content,
                 "the game's data folder, holding scenes.json\n(default: installed beside the "
                 "program, or the\n"
                 "checkout's content folder)")
      ->option_text("DIR");
  app.add_flag("--demo", demo,
               "play the headless demo: the menus into the\n"
               "first level, won by the bot, with a summary");
  app.add_option("--scene", o.scene, "start in this scene (default: the first listed)")
      ->option_text("NAME")
      ->check(cli_checks::notEmpty("a scene name"));
  app.add_option("--scenario", o.scenario, "play this scenario (docs/scenario-format.md)")
      ->option_text("FILE")
      ->check(CLI::ExistingFile);
  app.add_option("--trace", o.trace, "write the trace here, one JSON record a line")
      ->option_text("FILE")
      ->check(cli_checks::notEmpty("a file name"));
  app.add_flag("--summary", summary,
               "at the end, say what happened, the clocks\nand the trace's records by kind");
  // The whole text must be one number: "1/60" is refused, since reading stops at the slash with
  // "/60" left over. Both bounds are themselves allowed.
  app.add_option("--frame-time", o.frameTime, "game time a frame, 0.0001 to 1 (default: 1/60)")
      ->option_text("SECONDS")
      ->check(cli_checks::numberIn(runner::kShortestFrame, runner::kLongestFrame,
                                   runner::kFrameTimeRange));
  // Read as unsigned, "-1" is refused instead of wrapping round to 2^64 - 1, and 2^64 itself is
  // out of range instead of being cut to the maximum.
  app.add_option("--seed", o.seed, "the random seed, 0 or more (default: 1)")
      ->option_text("N")
      ->check(cli_checks::wholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max(),
                                                     "a whole number from 0 to 2^64 - 1"));
  app.add_option("--prefs", o.prefs,
                 "start from a copy of this progress file, which\n"
                 "is never written (default: an empty store)")
      ->option_text("FILE")
      ->check(cli_checks::notEmpty("a file name"))
      ->check(CLI::ExistingFile);
  app.add_option("--frames", o.frames,
                 "without a scenario, run this many frames, 0 or\nmore (default: 600)")
      ->option_text("N")
      ->check(cli_checks::wholeNumber<long>(0, std::numeric_limits<long>::max(),
                                            "a whole number of frames, 0 or more"));
  std::string hostKind = "scripted";
  std::string classPath;
  app.add_option("--host", hostKind,
                 "the host activity: scripted (the default), or\n"
                 "jvm, the Java host over JNI (needs Java)")
      ->option_text("KIND")
      ->check(CLI::IsMember({"scripted", "jvm"}));
  app.add_option("--classpath", classPath,
                 "with --host jvm, the Java host's class path\n"
                 "(default: the build's java/campaign-host.jar)")
      ->option_text("PATH");
  runner::PlaytestOptions pt;
  std::string report;
  // The option is kept so that its count can tell whether --playtest was given, whatever value
  // pt.level starts with.
  auto* playtestOption = app.add_option("--playtest", pt.level,
                                        "play-test this level (1 to 10): seeded runs by the\n"
                                        "bot playing as a person, summed up in one line")
                             ->option_text("LEVEL")
                             ->check(CLI::Range(1, 10));
  app.add_option("--runs", pt.runs, "with --playtest, how many runs (default: 1)")
      ->option_text("N")
      ->check(CLI::Range(1, 10000));
  app.add_option("--difficulty", pt.difficulty,
                 "with --playtest, easy, normal (the default) or hard")
      ->option_text("D")
      ->check(CLI::IsMember({"easy", "normal", "hard"}));
  app.add_option("--report", report, "with --playtest, write every run to this JSON file")
      ->option_text("FILE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help and --version too, with code 0, and exit prints the text for either
    // case. Its various error codes are folded into 2, the code main uses for bad usage.
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  // The search runs only when --content was not given. It has already printed its own message when
  // it fails, so nothing is added here.
  if (app.count("--content") == 0 && !app::useContentBesideProgram(o.content, "campaign-run"))
    return 2;
  if (playtestOption->count() > 0) {
    if (!o.scenario.empty() || demo) {
      std::cerr << "campaign-run: --playtest plays its own runs; leave out --scenario and --demo\n";
      return 2;
    }
    // Only the data folder and the seed carry over from the runner's options. This branch returns
    // before useHost, so --host does not reach a play-test.
    pt.content = o.content;
    pt.seed = o.seed;
    const runner::PlaytestSummary s = runner::playtest(pt);
    // Failed runs are told on standard error, which leaves standard output with the one summary
    // line for scripts to read.
    for (const runner::PlaytestRun& r : s.runs)
      if (!r.error.empty()) std::cerr << "run with seed " << r.seed << ": " << r.error << "\n";
    std::cout << runner::playtestLine(pt, s) << "\n";
    if (!report.empty()) {
      std::ofstream out(report);
      out << runner::playtestReport(pt, s);
      // One test after the write covers a failed open as well, because a stream that did not open
      // ignores output and stays failed.
      if (!out) {
        std::cerr << "campaign-run: cannot write the report to " << report << "\n";
        return 2;
      }
    }
    return 0;
  }
  if (demo) {
    if (!o.scenario.empty()) {
      std::cerr << "campaign-run: --demo plays its own scenario; leave out --scenario\n";
      return 2;
    }
    // Built from o.content, so the data folder must be settled by now. Unlike a path given with
    // --scenario, this one has not been through the ExistingFile check.
    o.scenario = (std::filesystem::path(o.content) / "demo" / "demo.scn").string();
    summary = true;
  }
  if (classPath.empty()) classPath = hostJar();
  // The host is chosen before a Runner exists, so a Java host that cannot be set up ends the
  // program before any frame is played.
  if (std::string error = useHost(hostKind, classPath); !error.empty()) {
    std::cerr << error << "\n";
    return 2;
  }
  runner::Runner r(o);
  runner::Result result = r.run();
  if (result.exitCode != 0) std::cerr << result.message << "\n";
  // The summary is printed after a failed run as well. It needs the Runner itself besides the
  // result, so r has to outlive run().
  if (summary) std::cout << r.summary(result, !demo);
  return result.exitCode;
}
