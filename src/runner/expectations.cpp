// `expect ...`: checks of the running game against the scenario. A check that does not hold
// throws ExpectationFailed with what was expected and what was found.
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/field_value.h"
#include "platform/engine/prefs.h"
#include "platform/engine/widgets/image.h"
#include "platform/engine/widgets/text.h"
#include "runner/commands.h"
#include "runner/field_access.h"

namespace runner {
namespace {

using Json = nlohmann::json;

// The JSON form adds quotes and escapes, so a line break or a quote mark inside a value stays
// visible in a message. The pref checks also compare strings in this form.
std::string quote(const std::string& s) {
  return Json(s).dump();
}

// Expectations about a missing object fail as expectations, not as bad lines.
engine::Object& expectedObject(Context& ctx, const Token& path) {
  engine::Object* o = ctx.engine().findByPath(path.text);
  // expectFailed never returns, so the dereference below is reached only with an object.
  if (!o) expectFailed("an object at " + quote(path.text), "none");
  return *o;
}

// Both numbers go through JSON so that fill and timescale use the same nearlyEqual tolerance as
// the field and scale checks.
void expectNumber(double expected, double found, const std::string& what) {
  if (!engine::nearlyEqual(Json(expected), Json(found)))
    expectFailed(what + " " + Json(expected).dump(), Json(found).dump());
}

void scene(Context& ctx, const Args& a) {
  const std::string& actual = ctx.engine().activeSceneName();
  if (actual != a[0].text) expectFailed("scene " + quote(a[0].text), "scene " + quote(actual));
}

void active(Context& ctx, const Args& a) {
  // Read before the lookup, so a malformed word is reported ahead of a missing object.
  bool want = boolArg(a[1], "true or false");
  bool is = expectedObject(ctx, a[0]).activeInHierarchy();
  if (is != want)
    expectFailed(a[0].text + (want ? " active" : " inactive"), is ? "active" : "inactive");
}

void activeSelf(Context& ctx, const Args& a) {
  bool want = boolArg(a[1], "true or false");
  // Asks for the object's own flag, where `active` asks for its state in the hierarchy; the two
  // can differ under a parent that is switched off.
  bool is = expectedObject(ctx, a[0]).activeSelf();
  if (is != want)
    expectFailed(a[0].text + "'s own flag " + (want ? "on" : "off"), is ? "on" : "off");
}

void exists(Context& ctx, const Args& a) {
  bool want = boolArg(a[1], "true or false");
  // Looks the path up directly, because here a missing object may be the wanted outcome and must
  // not fail by itself.
  bool is = ctx.engine().findByPath(a[0].text) != nullptr;
  if (is != want)
    expectFailed(want ? "an object at " + quote(a[0].text) : "no object at " + quote(a[0].text),
                 is ? "one" : "none");
}

void field(Context& ctx, const Args& a) {
  // The split is at the last dot, so "A.B.c" gives type "A.B" and field "c".
  auto [type, name] = splitMember(a[1]);
  // A missing object fails as an expectation, but a missing component fails through componentOf,
  // as a bad line.
  Json actual = getField(componentOf(expectedObject(ctx, a[0]), type), name);
  Json want;
  try {
    want = tokenValue(a[2]);
  } catch (const std::invalid_argument& e) {
    // A value that cannot be read is the scenario line's mistake, so the parser's exception
    // becomes a command failure instead of a failed expectation.
    fail(e.what());
  }
  if (!engine::nearlyEqual(want, actual))
    expectFailed(a[1].text + " = " + want.dump(), actual.dump());
}

void text(Context& ctx, const Args& a) {
  auto* t = expectedObject(ctx, a[0]).getComponent<engine::Text>();
  if (!t) expectFailed("a Text on " + a[0].text, "none");
  // The match is exact, including case and spaces.
  if (t->text != a[1].text) expectFailed("text " + quote(a[1].text), quote(t->text));
}

void fill(Context& ctx, const Args& a) {
  auto* image = expectedObject(ctx, a[0]).getComponent<engine::Image>();
  if (!image) expectFailed("an Image on " + a[0].text, "none");
  expectNumber(numberArg(a[1], "a fill amount"), image->fillAmount(), "fill");
}

void scale(Context& ctx, const Args& a) {
  const engine::Vec3& s = expectedObject(ctx, a[0]).transform().localScale();
  Json want;
  try {
    want = tokenValue(a[1]);
  } catch (const std::invalid_argument& e) {
    fail(e.what());
  }
  // The braces build a JSON array of three numbers, so the wanted value has to be written as [X,
  // Y, Z] to compare equal.
  const Json actual = {s.x, s.y, s.z};
  if (!engine::nearlyEqual(want, actual)) expectFailed("local scale " + want.dump(), actual.dump());
}

// Ground-plane distance between two objects: at most MAX, or between MIN and MAX.
void distance(Context& ctx, const Args& a) {
  engine::Vec3 d = expectedObject(ctx, a[0]).transform().position() -
                   expectedObject(ctx, a[1]).transform().position();
  // Height is dropped before measuring: an offset of (3, 7, 4) counts as 5 m.
  d.y = 0;
  // With four words a[2] is MIN; with three it is already MAX, and the lower bound is 0. Both
  // bounds are inclusive and have no tolerance, so exactly 5 m passes a MAX of 5.
  const double lo = a.size() == 4 ? numberArg(a[2], "a distance") : 0;
  const double hi = numberArg(a[a.size() - 1], "a distance");
  const double found = d.length();
  if (found < lo || found > hi)
    expectFailed(a[0].text + " within " + (a.size() == 4 ? Json(lo).dump() + ".." : "") +
                     Json(hi).dump() + " m of " + a[1].text,
                 Json(found).dump() + " m");
}

void timescale(Context& ctx, const Args& a) {
  expectNumber(numberArg(a[0], "a time scale"), ctx.engine().timeScale(), "time scale");
}

// Integers come back bare and strings quoted, so a stored 5 and a stored "5" read differently. The
// bare "no value" cannot be mistaken for a stored string, which would start with a quote mark.
std::string describePref(const engine::Prefs& p, const std::string& key) {
  for (const auto& [k, v] : p.entries())
    if (k == key)
      return std::holds_alternative<int>(v) ? std::to_string(std::get<int>(v))
                                            : quote(std::get<std::string>(v));
  return "no value";
}

void pref(Context& ctx, const Args& a) {
  const std::string& key = a[0].text;
  // Quoting in the scenario picks the type: KEY 5 expects an integer and KEY "5" a string, and
  // neither matches the other. An unquoted word must therefore be an integer.
  std::string want = a[1].quoted ? quote(a[1].text)
                                 : std::to_string(integerArg(a[1], "an integer or a \"string\""));
  std::string found = describePref(ctx.engine().prefs(), key);
  if (found != want) expectFailed(key + " = " + want, found);
}

void noPref(Context& ctx, const Args& a) {
  std::string found = describePref(ctx.engine().prefs(), a[0].text);
  if (found != "no value") expectFailed("no " + a[0].text, a[0].text + " = " + found);
}

void logLine(Context& ctx, const Args& a) {
  for (const auto& l : ctx.engine().logLines())
    if (l == a[0].text) return;
  expectFailed("a log line " + quote(a[0].text),
               std::to_string(ctx.engine().logLines().size()) + " other lines");
}

void logContains(Context& ctx, const Args& a) {
  for (const auto& l : ctx.engine().logLines())
    if (l.find(a[0].text) != std::string::npos) return;
  expectFailed("a log line containing " + quote(a[0].text), "none");
}

// ---- expect count ----

struct CountQuery {
  std::string kind;
  char op = '=';  // '=', '>' (at least) or '<' (at most)
  long n = 0;
  // Empty means counting from the start of the trace.
  std::string since;
  // Conditions that must all hold; the tokens keep their raw spelling for the failure message.
  std::vector<std::pair<std::string, Token>> where;
};

// Reads the words after `count`. For example, `shot >=2 since begin where gun=ak` gives kind shot,
// op '>', n 2, since begin and one condition. The clauses are accepted only in this order, as
// `where` takes all the remaining words.
CountQuery parseCount(const Args& a) {
  const char* usage = "usage: expect count KIND N|>=N|<=N [since MARK] [where KEY=VALUE ...]";
  if (a.size() < 2) fail(usage);
  CountQuery q;
  q.kind = a[0].text;
  Token n = a[1];
  if (n.text.starts_with(">=") || n.text.starts_with("<=")) {
    // The first character is enough to tell the operators apart. It is stripped from the copied
    // token, so ">=3" leaves "3" for integerArg.
    q.op = n.text[0];
    n.text = n.raw = n.text.substr(2);
  }
  q.n = integerArg(n, "a record count");
  std::size_t i = 2;
  if (i < a.size() && a[i].text == "since") {
    if (i + 1 >= a.size()) fail(usage);
    q.since = a[i + 1].text;
    i += 2;
  }
  if (i < a.size() && a[i].text == "where") {
    if (++i >= a.size()) fail(usage);
    for (; i < a.size(); ++i) {
      // Splits the raw word, which still has its quotes, at the first '='; the value may contain
      // further ones.
      auto eq = a[i].raw.find('=');
      if (eq == std::string::npos || eq == 0)
        fail("expected KEY=VALUE after where, found " + a[i].raw);
      // Tokenizing the value again restores its quoted state and text; nothing after '=' gives a
      // default token.
      auto value = tokenize(a[i].raw.substr(eq + 1), "", 0);
      q.where.emplace_back(a[i].raw.substr(0, eq), value.empty() ? Token{} : value.front());
    }
  }
  if (i != a.size()) fail("unexpected \"" + a[i].raw + "\"; " + usage);
  return q;
}

bool valueMatches(const engine::TraceValue& v, const Token& want) {
  // Text is compared before tokenValue is called, so a plain word need not be readable as a value.
  if (const auto* s = std::get_if<std::string>(&v)) return *s == want.text;
  Json w = tokenValue(want);
  if (const bool* b = std::get_if<bool>(&v)) return w.is_boolean() && w.get<bool>() == *b;
  // Integers and doubles are both compared as doubles, so 3 matches a recorded 3.0.
  double d = std::holds_alternative<double>(v) ? std::get<double>(v)
                                               : static_cast<double>(std::get<std::int64_t>(v));
  return w.is_number() && engine::nearlyEqual(w, Json(d));
}

bool recordMatches(const engine::TraceRecord& r, const CountQuery& q) {
  if (r.kind != q.kind) return false;
  for (const auto& [k, want] : q.where) {
    const engine::TraceValue* v = r.find(k);
    // A record lacking the key does not match, whatever value is wanted.
    if (!v || !valueMatches(*v, want)) return false;
  }
  return true;
}

void count(Context& ctx, const Args& a) {
  CountQuery q = parseCount(a);
  const auto& records = ctx.engine().trace().records();
  // The mark is looked up only now, so an unknown name fails when the line runs, not when it is
  // checked.
  std::size_t from = q.since.empty() ? 0 : ctx.markPosition(q.since);
  long found = 0;
  for (std::size_t i = from; i < records.size(); ++i)
    if (recordMatches(records[i], q)) ++found;
  bool ok = q.op == '=' ? found == q.n : q.op == '>' ? found >= q.n : found <= q.n;
  if (ok) return;
  std::string what = std::string(q.op == '='   ? ""
                                 : q.op == '>' ? "at least "
                                               : "at most ") +
                     std::to_string(q.n) + " " + q.kind + " record(s)";
  if (!q.since.empty()) what += " since " + q.since;
  for (std::size_t i = 0; i < q.where.size(); ++i)
    what += (i ? " " : " where ") + q.where[i].first + "=" + q.where[i].second.raw;
  expectFailed(what, std::to_string(found));
}

struct Expectation {
  // Number of words allowed after the kind; a max of -1 means no limit.
  int min, max;
  const char* usage;
  void (*run)(Context&, const Args&);
};

// Both checking and running look kinds up here, so an entry is all a new kind needs. The table is
// static, which keeps the references returned by expectationFor valid.
const std::map<std::string, Expectation, std::less<>>& expectations() {
  static const std::map<std::string, Expectation, std::less<>> table = {
      {"scene", {1, 1, "expect scene NAME", scene}},
      {"active", {2, 2, "expect active PATH true|false", active}},
      {"active-self", {2, 2, "expect active-self PATH true|false", activeSelf}},
      {"exists", {2, 2, "expect exists PATH true|false", exists}},
      {"field", {3, 3, "expect field PATH TYPE.FIELD VALUE", field}},
      {"text", {2, 2, "expect text PATH \"TEXT\"", text}},
      {"fill", {2, 2, "expect fill PATH F", fill}},
      {"scale", {2, 2, "expect scale PATH [X, Y, Z]", scale}},
      {"timescale", {1, 1, "expect timescale F", timescale}},
      {"distance", {3, 4, "expect distance PATH PATH [MIN] MAX", distance}},
      {"pref", {2, 2, "expect pref KEY VALUE", pref}},
      {"no-pref", {1, 1, "expect no-pref KEY", noPref}},
      {"count", {2, -1, "expect count KIND N [since MARK] [where KEY=VALUE ...]", count}},
      {"log", {1, 1, "expect log \"LINE\"", logLine}},
      {"log-contains", {1, 1, "expect log-contains \"TEXT\"", logContains}},
  };
  return table;
}

const Expectation& expectationFor(const Args& a) {
  auto it = a.empty() ? expectations().end() : expectations().find(a[0].text);
  if (it == expectations().end()) {
    std::string kinds;
    for (const auto& [k, e] : expectations()) {
      if (!kinds.empty()) kinds += ", ";
      kinds += k;
    }
    fail(a.empty() ? "expect what? one of: " + kinds
                   : "expect what? \"" + a[0].raw + "\" is not one of: " + kinds);
  }
  return it->second;
}

void checkExpect(const Args& a) {
  const Expectation& e = expectationFor(a);
  // Drops the kind, so a[0] in a handler is the first word after it. Handlers index their words
  // without checking the size and rely on the limits tested here.
  Args rest(a.begin() + 1, a.end());
  expectArgs(rest, e.min, e.max, e.usage);
  // The clauses of `count` go beyond a word count, so it is parsed here just to reject a bad line
  // early; the result is discarded and count parses again.
  if (a[0].text == "count") parseCount(rest);
}

void runExpect(Context& ctx, const Args& a) {
  const Expectation& e = expectationFor(a);
  e.run(ctx, Args(a.begin() + 1, a.end()));
}

}  // namespace

const CommandDef& expectCommand() {
  static const CommandDef def{runExpect, Setup::No, checkExpect};
  return def;
}

}  // namespace runner
