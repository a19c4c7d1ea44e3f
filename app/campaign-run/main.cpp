// campaign-run: plays the game without a display. See docs/scenario-format.md.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

#include "cli_checks.h"

#include "game/registration.h"
#include "platform/engine/type_registry.h"
#include "runner/runner.h"
#ifdef CAMPAIGN_JVM_HOST
#include "runner/jni/jvm_runner_host.h"
#else
#define CAMPAIGN_HOST_JAR ""
#endif

namespace {

// `--host jvm`: the Java host through JNI in place of the scripted one. Empty when it is set.
std::string useHost(const std::string& kind, const std::string& classPath) {
  if (kind != "jvm") return {};
#ifdef CAMPAIGN_JVM_HOST
  return host::jni::useJvmHostInRunner(classPath).value_or("");
#else
  (void)classPath;
  return "--host jvm: campaign-run was built without a JDK";
#endif
}

}  // namespace

int main(int argc, char** argv) {
  game::registerGame(engine::TypeRegistry::instance());
  runner::Options o;
  bool summary = false;
  CLI::App app{
      "Plays the campaign headless: loads the scene list, steps frames, plays a scenario."};
  app.add_option("--content", o.content, "content folder holding scenes.json")
      ->capture_default_str();
  app.add_option("--scene", o.scene, "start scene (default: the first in the list)")
      ->check(cli_checks::notEmpty("a scene name"));
  app.add_option("--scenario", o.scenario, "scenario file to play")->check(CLI::ExistingFile);
  app.add_option("--trace", o.trace, "write the trace to this file as JSON lines")
      ->check(cli_checks::notEmpty("a file name"));
  app.add_flag("--summary", summary, "print the outcome and the trace's record counts by kind");
  app.add_option("--frame-time", o.frameTime, "seconds per frame")
      ->capture_default_str()
      ->check(cli_checks::numberIn(runner::kShortestFrame, runner::kLongestFrame,
                                   runner::kFrameTimeRange));
  app.add_option("--seed", o.seed, "random seed")
      ->capture_default_str()
      ->check(cli_checks::wholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max(),
                                                     "a whole number from 0 to 2^64 - 1"));
  app.add_option("--prefs", o.prefs, "start from this preferences file (read, never written)")
      ->check(cli_checks::notEmpty("a file name"))
      ->check(CLI::ExistingFile);
  app.add_option("--frames", o.frames, "frames to run without a scenario")
      ->capture_default_str()
      ->check(cli_checks::wholeNumber<long>(0, std::numeric_limits<long>::max(),
                                            "a whole number of frames, 0 or more"));
  std::string hostKind = "scripted";
  std::string classPath = CAMPAIGN_HOST_JAR;
  app.add_option("--host", hostKind, "host activity: scripted, or jvm (the Java host over JNI)")
      ->capture_default_str()
      ->check(CLI::IsMember({"scripted", "jvm"}));
  app.add_option("--classpath", classPath, "class path of the Java host, for --host jvm")
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (std::string error = useHost(hostKind, classPath); !error.empty()) {
    std::cerr << error << "\n";
    return 2;
  }
  runner::Runner r(o);
  runner::Result result = r.run();
  if (result.exitCode != 0) std::cerr << result.message << "\n";
  if (summary) std::cout << r.summary(result);
  return result.exitCode;
}
