/*
 * Holds the table of registered commands and the list of engine set-ups, and turns command words
 * into checked values. Both collections are reached through accessors that fill in the standard
 * extensions on first use, so callers need no separate start-up call. The argument helpers report
 * bad input by throwing through fail, so a value that comes back has passed its checks.
 */
#include "runner/commands.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace runner {
namespace {

struct Tables {
  std::map<std::string, CommandDef, std::less<>> commands;
  std::vector<std::function<void(engine::Engine&)>> setups;
};

// The runner's own extensions go in first, on first use of either table, so that whatever is
// registered later (the Java host's `host` command) replaces them.
Tables& tables() {
  static Tables t;
  static bool standard = false;
  if (!standard) {
    // Set before the calls below, because they register through registerCommand, which comes back
    // into tables(); with the flag still false that would recurse without end.
    standard = true;
    registerLaunchSetup();
    registerHostCommands();
    registerNavigationCommands();
    registerBotCommands();
  }
  return t;
}

std::map<std::string, CommandDef, std::less<>>& registered() {
  return tables().commands;
}

std::vector<std::function<void(engine::Engine&)>>& setups() {
  return tables().setups;
}

}  // namespace

void fail(const std::string& message) {
  throw CommandError(message);
}

void expectFailed(const std::string& expected, const std::string& found) {
  throw ExpectationFailed("expected " + expected + ", found " + found);
}

void registerCommand(std::string name, Handler run, Setup setup, Checker check) {
  // Assignment through the index overwrites an earlier entry, so the last registration of a name
  // wins.
  registered()[std::move(name)] = CommandDef{std::move(run), setup, std::move(check)};
}

// Adding other commands leaves a returned table pointer valid, since map nodes do not move;
// registering the same name again changes the definition it points to.
const CommandDef* findCommand(std::string_view name) {
  auto& table = registered();
  if (auto it = table.find(name); it != table.end()) return &it->second;
  return builtinCommand(name);
}

void registerEngineSetup(std::function<void(engine::Engine&)> setup) {
  setups().push_back(std::move(setup));
}

void runEngineSetups(engine::Engine& engine) {
  // A set-up must not register another while this loop runs: push_back could reallocate the vector
  // being walked.
  for (const auto& s : setups()) s(engine);
}

void expectArgs(const Args& args, int min, int max, std::string_view usage) {
  const int n = static_cast<int>(args.size());
  if (n < min || (max >= 0 && n > max)) fail("usage: " + std::string(usage));
}

engine::Object& objectAt(Context& ctx, const Token& path) {
  engine::Object* o = ctx.engine().findByPath(path.text);
  if (!o) fail("no object at path \"" + path.text + "\"");
  return *o;
}

engine::Component& componentOf(engine::Object& o, std::string_view type) {
  for (const auto& c : o.components())
    if (c->type() && c->type()->name == type && !o.destroyed()) return *c;
  // Reached only when no component matched; the registry then tells a mistyped type name from a
  // component the object lacks.
  if (!engine::TypeRegistry::instance().byName(type))
    fail("unknown component type \"" + std::string(type) + "\"");
  fail("\"" + o.name() + "\" has no " + std::string(type) + " component");
}

long integerArg(const Token& t, std::string_view what) {
  long v = 0;
  const std::string& s = t.text;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 and only the
  // end-pointer test rejects it. Quoted numbers are refused too.
  if (t.quoted || ec != std::errc() || p != s.data() + s.size())
    fail("expected " + std::string(what) + " (an integer), found \"" + t.raw + "\"");
  return v;
}

double numberArg(const Token& t, std::string_view what) {
  double v = 0;
  const std::string& s = t.text;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also accepts "inf" and "nan", hence the finite test.
  if (t.quoted || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
    fail("expected " + std::string(what) + " (a number), found \"" + t.raw + "\"");
  return v;
}

int intArg(const Token& t, std::string_view what) {
  const long v = integerArg(t, what);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    fail("expected " + std::string(what) +
         " (an integer from -2147483648 to 2147483647), found \"" + t.raw + "\"");
  return static_cast<int>(v);
}

float floatArg(const Token& t, std::string_view what) {
  const double v = numberArg(t, what);
  // A word such as 1e39 is a finite double but too large for a float, so it must fail before the
  // cast.
  if (std::fabs(v) > std::numeric_limits<float>::max())
    fail("expected " + std::string(what) + " (a number within the float range), found \"" + t.raw +
         "\"");
  return static_cast<float>(v);
}

bool boolArg(const Token& t, std::string_view what) {
  if (!t.quoted && (t.text == "true" || t.text == "false")) return t.text == "true";
  fail("expected " + std::string(what) + " (true or false), found \"" + t.raw + "\"");
}

}  // namespace runner
