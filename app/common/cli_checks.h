#pragma once
// Checks for the programs' command-line values that CLI11's own do not make: numbers read
// exactly (a count too large for its type is refused, not saturated; NaN is not a number in any
// range), and names that may not be empty (an empty one would quietly mean the default). Each
// error names what was expected and what was given; CLI11 puts the option's name in front.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace cli_checks {

// An integer from `low` to `high`, written in full (no sign on an unsigned one, no fraction).
template <class Int>
CLI::Validator wholeNumber(Int low, Int high, std::string what) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        Int v{};
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, v);
        const bool ok = ec == std::errc() && p == end && v >= low && v <= high;
        return ok ? std::string() : "expected " + what + ", found \"" + text + "\"";
      },
      what);
}

// A finite number from `low` to `high` (or above `low`, when `inclusive` is false), or exactly
// 0 where `orZero` says 0 has a meaning of its own.
inline CLI::Validator numberIn(double low, double high, std::string what, bool inclusive = true,
                               bool orZero = false) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double v = 0;
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, v);
        const bool ok = ec == std::errc() && p == end && std::isfinite(v) &&
                        (((inclusive ? v >= low : v > low) && v <= high) || (orZero && v == 0));
        return ok ? std::string() : "expected " + what + ", found \"" + text + "\"";
      },
      what);
}

inline CLI::Validator notEmpty(std::string what) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        return text.empty() ? "expected " + what + ", found an empty one" : std::string();
      },
      what);
}

}  // namespace cli_checks
