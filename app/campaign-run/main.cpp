// campaign-run: plays the game without a display. See docs/scenario-format.md.
#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <limits>
#include <string>

#include "game/registration.h"
#include "platform/engine/type_registry.h"
#include "runner/runner.h"
#ifdef CAMPAIGN_JVM_HOST
#include "runner/jni/jvm_runner_host.h"
#else
// Lets the default of --classpath in main compile in a build without the Java host.
#define CAMPAIGN_HOST_JAR ""
#endif

namespace {

// CLI11's own number checks print their bound as the whole of DBL_MAX, digit by digit.
CLI::Validator numberAbove(double low, bool inclusive, std::string what) {
  // The lambda copies its captures because the validator outlives this call. CLI11 takes an empty
  // string as success and anything else as the error text to print.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double v = 0;
        const char* end = text.data() + text.size();
        // The whole text must be one number: "5s" reads as 5 but leaves p short of end, so it is
        // refused. "nan" fails either comparison with low, and "inf" is read but lies above the
        // float maximum.
        auto [p, ec] = std::from_chars(text.data(), end, v);
        const bool ok = ec == std::errc() && p == end && (inclusive ? v >= low : v > low) &&
                        v <= std::numeric_limits<float>::max();
        return ok ? std::string() : "expected " + what + ", found \"" + text + "\"";
      },
      what);
}

// `--host jvm`: the Java host through JNI in place of the scripted one. Empty when it is set.
std::string useHost(const std::string& kind, const std::string& classPath) {
  if (kind != "jvm") return {};
#ifdef CAMPAIGN_JVM_HOST
  // No value means the host was set, which becomes the empty string that main tests for.
  return host::jni::useJvmHostInRunner(classPath).value_or("");
#else
  (void)classPath;
  return "--host jvm: campaign-run was built without a JDK";
#endif
}

}  // namespace

// The game's types are registered and the host is set before the Runner is made. Exit code 2
// covers bad options and a host that cannot be set; after that the code is the one the run
// returns.
int main(int argc, char** argv) {
  game::registerGame(engine::TypeRegistry::instance());
  runner::Options o;
  bool summary = false;
  CLI::App app{
      "Plays the campaign headless: loads the scene list, steps frames, plays a scenario."};
  app.add_option("--content", o.content, "content folder holding scenes.json")
      ->capture_default_str();
  app.add_option("--scene", o.scene, "start scene (default: the first in the list)");
  app.add_option("--scenario", o.scenario, "scenario file to play")->check(CLI::ExistingFile);
  app.add_option("--trace", o.trace, "write the trace to this file as JSON lines");
  app.add_flag("--summary", summary, "print the outcome and the trace's record counts by kind");
  app.add_option("--frame-time", o.frameTime, "seconds per frame")
      ->capture_default_str()
      ->check(numberAbove(0, false, "a number of seconds above 0"));
  app.add_option("--seed", o.seed, "random seed")->capture_default_str();
  app.add_option("--prefs", o.prefs, "start from this preferences file (read, never written)")
      ->check(CLI::ExistingFile);
  app.add_option("--frames", o.frames, "frames to run without a scenario")
      ->capture_default_str()
      ->check(numberAbove(0, true, "a frame count of 0 or more"));
  // CLI11 holds references to these locals and writes them during parse, so they must stay alive
  // until it returns.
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
    // exit prints the message or the help text. --help also arrives as an exception, with code 0;
    // CLI11's various error codes are folded into 2.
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
