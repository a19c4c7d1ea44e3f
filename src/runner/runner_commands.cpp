// The runner's built-in actions: frames, input, fields and operations, movement, drags, host
// messages, preferences, time scale and marks. Expectations live in expectations.cpp.
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_value.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/prefs.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/scroll_rect.h"
#include "runner/commands.h"
#include "runner/field_access.h"

namespace runner {
namespace {

using engine::Engine;

// The checker copies its limits and usage text, because it is kept in the command table long after
// this call has returned.
Checker arity(int min, int max, std::string usage) {
  return [=](const Args& a) { expectArgs(a, min, max, usage); };
}

// Like arity, and the words from `first` on must be numbers (not below 0 when `nonNegative`).
Checker numbers(int count, std::size_t first, bool nonNegative, std::string usage) {
  // The count is exact and includes the words before `first`. For `move PATH X Y Z`, numbers(4, 1,
  // ...) leaves word 0 alone and tests words 1 to 3. The parser's own error is replaced so that
  // the user sees the usage.
  return [=](const Args& a) {
    expectArgs(a, count, count, usage);
    for (std::size_t i = first; i < a.size(); ++i) {
      double v = 0;
      try {
        v = numberArg(a[i], "a number");
      } catch (const CommandError&) {
        fail("usage: " + usage + " (\"" + a[i].raw + "\" is not a number)");
      }
      if (v < 0 && nonNegative) fail("usage: " + usage + " (" + a[i].raw + " is below 0)");
    }
  };
}

void frames(Context& ctx, const Args& a) {
  ctx.stepFrames(integerArg(a[0], "a frame count"));
}

// Rounds up to whole frames: at 1/60 s a frame, 0.02 s is 1.2 frames and steps 2. The small
// subtraction absorbs the error of the float frame time. A frame time of 0.01 is held as about
// 0.0099999998, so 0.1 s divides to 10.0000002, which would round up to 11; less 1e-6 it gives 10.
// Zero seconds steps no frame.
void seconds(Context& ctx, const Args& a) {
  double s = numberArg(a[0], "seconds");
  // A hair under a whole frame still rounds to that frame, not to the next one.
  const double n = std::ceil(s / ctx.frameTime() - 1e-6);
  // The negated test also catches NaN, which like infinity must not reach the cast to long, where
  // the result would be undefined.
  if (!(n < 0x1p62))  // a count of frames no run could play, and beyond what a long holds
    fail("seconds " + a[0].raw + " is more frames than a run can play");
  ctx.stepFrames(static_cast<long>(n));
}

void click(Context& ctx, const Args& a) {
  engine::Object& o = objectAt(ctx, a[0]);
  auto* button = o.getComponent<engine::Button>();
  if (!button) fail("\"" + a[0].text + "\" has no Button");
  if (!button->click())
    fail("\"" + a[0].text + "\" cannot be clicked now (inactive, disabled or not interactable)");
}

void key(Context& ctx, const Args& a) {
  auto k = engine::keyFromName(a[1].text);
  if (!k) fail("unknown key \"" + a[1].text + "\"");
  engine::Input& in = ctx.engine().input();
  const std::string& action = a[0].text;
  // `tap` meets both conditions, so the press comes first and the release follows with no frame
  // stepped between them.
  if (action == "press" || action == "tap") in.press(*k);
  if (action == "release" || action == "tap") in.release(*k);
}

// The character kit's input flags live on its input component; the first one found is it.
void input(Context& ctx, const Args& a) {
  engine::Component* found = nullptr;
  for (engine::Object* r : ctx.engine().roots())
    for (auto* c : r->getComponentsInChildren<engine::Component>(true))
      if (!found && c->type() && c->type()->name == kInputComponentType) found = c;
  if (!found) fail(std::string("no ") + kInputComponentType + " component in the scene");
  setField(ctx, *found, a[0].text, a[1]);
}

// Only the number of words is checked ahead of play. The path, type and field can be looked up
// only in a loaded scene, so a misspelt one fails when its line is reached.
void set(Context& ctx, const Args& a) {
  auto [type, field] = splitMember(a[1]);
  setField(ctx, componentOf(objectAt(ctx, a[0]), type), field, a[2]);
}

void call(Context& ctx, const Args& a) {
  auto [type, op] = splitMember(a[1]);
  callOperation(ctx, componentOf(objectAt(ctx, a[0]), type), op, a.size() > 2 ? &a[2] : nullptr);
}

void move(Context& ctx, const Args& a) {
  engine::Object& o = objectAt(ctx, a[0]);
  engine::Vec3 to{floatArg(a[1], "x"), floatArg(a[2], "y"), floatArg(a[3], "z")};
  // An object whose body is inactive or disabled is treated like one without a body: it is put
  // straight at the goal, through whatever lies between.
  if (auto* body = o.getComponent<engine::CharacterBody>(); body && body->isActiveAndEnabled()) {
    // In short steps, each aimed at the goal again, as a walk goes: up and over the ground it
    // meets on the way (a dune, a ramp), along what it grazes, stopped by what blocks it.
    constexpr float kStep = 0.25f;
    // Ends a walk that keeps sliding without arriving. At a quarter unit each, 65536 steps aim at
    // 16384 units in all, which is also the longest walk.
    constexpr int kMostSteps = 1 << 16;
    engine::Vec3 at = o.transform().position();
    for (int i = 0; i < kMostSteps; ++i) {
      const engine::Vec3 left = to - at;
      const float distance = left.length();
      if (distance < 1e-4f) break;
      const engine::Vec3 was = at;
      // The step keeps its direction and is cut to kStep: 0.6 units from the goal on open ground
      // it goes 0.25, 0.25 and then the remaining 0.1. The position that comes back is where the
      // body really ended up, and the next step aims from there.
      at = body->move(distance > kStep ? left * (kStep / distance) : left);
      // Being blocked is no failure of the command: the object stays where it was stopped, and the
      // scenario has to check the place if it matters.
      if (engine::Vec3::distance(was, at) < 1e-5f) break;  // blocked
    }
  } else
    o.transform().setPosition(to);
  // The object may be level geometry, whose bodies do not follow their transforms by themselves.
  ctx.engine().physicsBridge().syncStatic(o);
}

void drag(Context& ctx, const Args& a) {
  engine::Object& o = objectAt(ctx, a[0]);
  auto* scroll = o.getComponent<engine::ScrollRect>();
  if (!scroll) fail("\"" + a[0].text + "\" has no ScrollRect");
  if (a[1].text == "begin")
    scroll->beginDrag();
  else if (a[1].text == "end")
    scroll->endDrag();
  else
    scroll->drag(floatArg(a[1], "begin, end or a distance"));
}

void send(Context& ctx, const Args& a) {
  ctx.engine().postMessage(a[0].text, a[1].text, a.size() > 2 ? a[2].text : std::string());
}

// There is no branch for other words because checkPrefs() has refused them before play.
void prefs(Context& ctx, const Args& a) {
  engine::Prefs& p = ctx.engine().prefs();
  const std::string& sub = a[0].text;
  if (sub == "set")
    p.setInt(a[1].text, intArg(a[2], "an integer value"));
  else if (sub == "set-string")
    p.setString(a[1].text, a[2].text);
  else if (sub == "delete")
    p.deleteKey(a[1].text);
  else if (sub == "clear")
    p.deleteAll();
}

// The table gives the exact number of words, the first included, so `set KEY INT` has 3. An empty
// list is handled like an unknown word, which keeps a[0] from being read.
void checkPrefs(const Args& a) {
  static const std::map<std::string, int, std::less<>> words = {
      {"set", 3}, {"set-string", 3}, {"delete", 2}, {"clear", 1}};
  auto it = a.empty() ? words.end() : words.find(a[0].text);
  if (it == words.end() || static_cast<int>(a.size()) != it->second)
    fail("usage: prefs set KEY INT | prefs set-string KEY STR | prefs delete KEY | prefs clear");
  // Parsed only for the error it may throw, so a bad value is reported before the game starts.
  if (a[0].text == "set") intArg(a[2], "an integer value");
}

void checkKey(const Args& a) {
  expectArgs(a, 2, 2, "key press|release|tap NAME");
  if (a[0].text != "press" && a[0].text != "release" && a[0].text != "tap")
    fail("usage: key press|release|tap NAME");
  if (!engine::keyFromName(a[1].text)) fail("unknown key \"" + a[1].text + "\"");
}

void timescale(Context& ctx, const Args& a) {
  ctx.engine().setTimeScale(floatArg(a[0], "a time scale"));
}

void mark(Context& ctx, const Args& a) {
  ctx.setMark(a[0].text);
}

void load(Context& ctx, const Args& a) {
  if (ctx.engine().sceneIndex(a[0].text) < 0)
    fail("no scene \"" + a[0].text + "\" in the scene list");
  ctx.engine().loadScene(a[0].text);
}

const std::map<std::string, CommandDef, std::less<>>& builtins() {
  // Commands marked Setup::Yes may run before the start scene is loaded, as they need only the
  // engine's store, clock or trace. The first one marked Setup::No makes play() start the game, so
  // a new command that looks up objects or steps frames must be marked No.
  static const std::map<std::string, CommandDef, std::less<>> table = {
      {"frames", {frames, Setup::No, numbers(1, 0, true, "frames N")}},
      {"seconds", {seconds, Setup::No, numbers(1, 0, true, "seconds S")}},
      {"click", {click, Setup::No, arity(1, 1, "click PATH")}},
      {"key", {key, Setup::No, checkKey}},
      {"input", {input, Setup::No, arity(2, 2, "input FLAG VALUE")}},
      {"set", {set, Setup::No, arity(3, 3, "set PATH TYPE.FIELD VALUE")}},
      {"call", {call, Setup::No, arity(2, 3, "call PATH TYPE.OPERATION [ARG]")}},
      {"move", {move, Setup::No, numbers(4, 1, false, "move PATH X Y Z")}},
      {"drag", {drag, Setup::No, arity(2, 2, "drag PATH begin|end|DX")}},
      {"send", {send, Setup::No, arity(2, 3, "send OBJECT OPERATION [ARG]")}},
      {"prefs", {prefs, Setup::Yes, checkPrefs}},
      {"timescale", {timescale, Setup::Yes, numbers(1, 0, true, "timescale S")}},
      {"mark", {mark, Setup::Yes, arity(1, 1, "mark NAME")}},
      {"load", {load, Setup::No, arity(1, 1, "load SCENE")}},
  };
  return table;
}

}  // namespace

// `expect` has its definition elsewhere and is answered ahead of the table. The pointers stay good
// for the whole program because the table is static; an unknown name gives null.
const CommandDef* builtinCommand(std::string_view name) {
  if (name == "expect") return &expectCommand();
  auto& table = builtins();
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace runner
