/*
 * Turns scenario text into ordered lists of directives and commands, and single words into JSON
 * values. parseScenario cuts the text at newlines and hands each line to tokenize, whose helpers
 * for quotes and brackets advance a shared index and throw with the file and line number when
 * something is left open. Converting a word is a separate step: tokenValue picks the type from the
 * quoted flag and raw text that tokenize recorded. Nothing is kept between calls.
 */
#include "runner/scenario.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace runner {
namespace {

constexpr std::array<std::string_view, 5> kDirectives = {"content", "start", "seed", "frame-time",
                                                         "prefs-file"};

[[noreturn]] void syntaxError(const std::string& file, int number, const std::string& message) {
  throw ScenarioError(file + ":" + std::to_string(number) + ": " + message);
}

bool isSpace(char c) {
  // Counting the carriage return as space keeps it out of the last word on lines that end in CRLF.
  return c == ' ' || c == '\t' || c == '\r';
}

// Reads a quoted string starting at line[i] == '"'; leaves i after the closing quote.
std::string readQuoted(std::string_view line, std::size_t& i, const std::string& file, int number) {
  std::string out;
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      ++i;
      return out;
    }
    // Apart from `\n` and `\t`, an escaped character stands for itself, which covers `\"` and
    // `\\`. A backslash that ends the line is kept, and the quote is then reported as unclosed.
    if (c == '\\' && i + 1 < line.size()) {
      char n = line[++i];
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
      continue;
    }
    out += c;
  }
  syntaxError(file, number, "unclosed quote");
}

// Reads a bracketed list starting at line[i] == '['; leaves i after the matching bracket.
void skipBracketed(std::string_view line, std::size_t& i, const std::string& file, int number) {
  int depth = 0;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      // The string is read only to step over brackets inside it, as in `["]"]`. The index is
      // already past the closing quote, so it is moved back one for the loop's own increment.
      readQuoted(line, i, file, number);
      --i;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']' && --depth == 0) {
      ++i;
      return;
    }
  }
  syntaxError(file, number, "unclosed [");
}

bool parsesAsNumber(std::string_view s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole word must be used up, so `12px` is no number. from_chars also accepts `inf` and
  // `nan`, which the last test rejects.
  return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

bool isDirective(std::string_view name) {
  return std::find(kDirectives.begin(), kDirectives.end(), name) != kDirectives.end();
}

std::vector<Token> tokenize(std::string_view line, const std::string& file, int number) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (isSpace(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Token t;
    const std::size_t start = i;
    int quotedParts = 0;
    bool plain = false;
    // Adjoining parts form one word: `ab"c d"` becomes `abc d`. A `#` inside quotes or a leading
    // bracket is consumed by the helpers and does not start a comment.
    while (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
      if (line[i] == '"') {
        t.text += readQuoted(line, i, file, number);
        ++quotedParts;
      } else if (line[i] == '[' && i == start) {
        skipBracketed(line, i, file, number);
        t.text = std::string(line.substr(start, i - start));
        plain = true;
      } else {
        t.text += line[i++];
        plain = true;
      }
    }
    t.raw = std::string(line.substr(start, i - start));
    // Text around the quotes, or a second quoted part, clears the flag.
    t.quoted = quotedParts == 1 && !plain;
    out.push_back(std::move(t));
  }
  return out;
}

Scenario parseScenario(std::string_view text, const std::string& file) {
  Scenario s;
  s.file = file;
  int number = 0;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Counted before blank lines are skipped, so reported numbers match the file.
    ++number;
    auto words = tokenize(raw, file, number);
    if (words.empty()) continue;
    Line line;
    line.number = number;
    for (const auto& w : words) {
      if (!line.source.empty()) line.source += " ";
      line.source += w.raw;
    }
    // Taken from the raw text, so a quoted `"seed"` keeps its quotes and is not a directive.
    line.name = words.front().raw;
    line.args.assign(words.begin() + 1, words.end());
    if (!isDirective(line.name)) {
      s.commands.push_back(std::move(line));
    } else if (!s.commands.empty()) {
      syntaxError(file, number, "directive \"" + line.name + "\" must come before every command");
    } else {
      s.directives.push_back(std::move(line));
    }
  }
  return s;
}

nlohmann::json tokenValue(const Token& t) {
  // Tested first, so `"5"` and `"true"` in quotes stay strings.
  if (t.quoted) return t.text;
  const std::string& s = t.raw;
  if (s == "true") return true;
  if (s == "false") return false;
  if (s == "null") return nullptr;
  if (s.starts_with("[")) {
    auto v = nlohmann::json::parse(s, nullptr, false);
    if (v.is_discarded()) throw std::invalid_argument("malformed list " + s);
    return v;
  }
  double d = 0;
  if (parsesAsNumber(s, d)) {
    // A number is kept as an integer if the integer parse also uses the whole word: `3` does,
    // while `3.0`, `1e3` and values beyond 64 bits stay doubles.
    std::int64_t i = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    if (ec == std::errc() && p == s.data() + s.size()) return i;
    return d;
  }
  return t.text;
}

}  // namespace runner
