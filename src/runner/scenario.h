#pragma once
// Scenario files for the headless runner: one command a line, `#` comments, "quoted strings"
// and [bracketed lists] kept as one word. The format is written down in
// docs/scenario-format.md. Parsing only splits and sorts lines; what each command means and
// takes is checked against the command table (runner::checkScenario).
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct Token {
  std::string text;     // quotes removed, escapes applied
  std::string raw;      // as written
  bool quoted = false;  // the whole word was one quoted string
};
using Args = std::vector<Token>;

struct Line {
  int number = 0;
  std::string source;  // the line without its comment, trimmed
  std::string name;    // first word
  Args args;           // the words after it
};

struct Scenario {
  std::string file;
  std::vector<Line> directives;  // content, start, seed, frame-time, prefs-file
  std::vector<Line> commands;
};

// A scenario that cannot be read; the message starts with "FILE:LINE: ".
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool isDirective(std::string_view name);
// Splits one line into words (empty for blank and comment lines). Throws ScenarioError for
// an unclosed quote or bracket.
std::vector<Token> tokenize(std::string_view line, const std::string& file, int number);
Scenario parseScenario(std::string_view text, const std::string& file);

// A word as a value, written as in scene files: numbers, true/false/null, "strings", [lists];
// any other bare word is a string. Throws std::invalid_argument for a malformed list.
nlohmann::json tokenValue(const Token& t);

}  // namespace runner
