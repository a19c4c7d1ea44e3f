// Feeds arbitrary bytes to the scenario parser, then checks every command line against the
// command table and reads every word as a value, as the runner does before it plays anything.
// Only the parser's and the checkers' own errors may come out.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "runner/commands.h"
#include "runner/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    runner::Scenario s = runner::parseScenario(text, "fuzz.scn");
    for (const runner::Line& l : s.commands) {
      if (const runner::CommandDef* def = runner::findCommand(l.name); def && def->check) {
        try {
          def->check(l.args);
        } catch (const runner::CommandError&) {
        }
      }
      for (const runner::Token& t : l.args) {
        try {
          runner::tokenValue(t);
        } catch (const std::invalid_argument&) {
        }
      }
    }
  } catch (const runner::ScenarioError&) {
  }
  return 0;
}
