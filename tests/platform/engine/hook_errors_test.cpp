// A throw from any hook is logged with the component, the object and the hook, and play goes
// on; the debug log keeps only its recent lines once it has a limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace {

// Throws from the hook named in `throwIn`; counts its updates.
struct Thrower : engine::Component {
  // Left unset, it equals none of the hook names, so the component on Good goes through the same
  // hooks without throwing.
  std::string throwIn;
  int updates = 0;
  void fail(const char* hook) {
    // Compares the text, not the pointers, because one side is a std::string. The message repeats
    // the hook name, so a throw from update carries "bad update".
    if (throwIn == hook) throw std::runtime_error(std::string("bad ") + hook);
  }
  void awake() override { fail("awake"); }
  void onEnable() override { fail("onEnable"); }
  void start() override { fail("start"); }
  void update() override {
    // Counted before the throw, so an update that fails still shows up in the count.
    ++updates;
    fail("update");
  }
  void lateUpdate() override { fail("lateUpdate"); }
  void fixedUpdate() override { fail("fixedUpdate"); }
  void onDisable() override { fail("onDisable"); }
  void onDestroy() override { fail("onDestroy"); }
  // A logic_error where the hooks throw runtime_error, so the logging has to cope with more than
  // one exception type.
  void Boom() { throw std::logic_error("boom"); }
};

// The comma expression registers the type during static initialisation, before a test runs, and
// yields true. The log lines use the name given here, and the op is what lets "Boom" be called by
// name.
[[maybe_unused]] const bool registered =
    (engine::TypeRegistry::instance().add<Thrower>("HookThrower",
                                                   [](auto& t) { t.op("Boom", &Thrower::Boom); }),
     true);

// Looks for a whole line, so extra text before or after it counts as not logged.
bool logged(const engine::Engine& e, const std::string& line) {
  return std::find(e.logLines().begin(), e.logLines().end(), line) != e.logLines().end();
}

class HookErrors : public ::testing::TestWithParam<const char*> {};

TEST_P(HookErrors, AreLoggedWithTypeObjectAndHookAndTheOthersRunOn) {
  const std::string hook = GetParam();
  engine::Engine e;
  e.addScene("s", [&hook](engine::Engine& en) {
    // The hook name is stored after addComponent has returned, so the awake case needs the scene's
    // awakes to run later than that call.
    en.createObject("Bad").addComponent<Thrower>().throwIn = hook;
    en.createObject("Good").addComponent<Thrower>();
  });
  ASSERT_TRUE(e.loadSceneNow("s"));
  for (int i = 0; i < 3; ++i) e.step(1.0f / 30);
  engine::Object* bad = e.find("Bad");
  ASSERT_NE(bad, nullptr);
  // Deactivating gives onDisable its turn and destroying gives onDestroy its turn; the per-frame
  // hooks had theirs in the steps above.
  bad->setActive(false);
  e.destroy(bad);
  e.step(1.0f / 30);
  EXPECT_TRUE(logged(e, "HookThrower on Bad: " + hook + " threw: bad " + hook));
  // Three steps before Bad is destroyed and one after it make 4.
  EXPECT_EQ(e.find("Good")->getComponent<Thrower>()->updates, 4) << "play went on";
}

INSTANTIATE_TEST_SUITE_P(EveryHook, HookErrors,
                         ::testing::Values("awake", "onEnable", "start", "update", "lateUpdate",
                                           "fixedUpdate", "onDisable", "onDestroy"));

TEST(HookErrorsByName, ATimedCallOrMessageThatThrowsIsLoggedTheSameWay) {
  engine::Engine e;
  engine::Object& o = e.createObject("Target");
  Thrower& t = o.addComponent<Thrower>();
  t.invoke("Boom", 0);
  e.step(1.0f / 30);
  e.step(1.0f / 30);
  e.postMessage("Target", "Boom");
  e.step(1.0f / 30);
  // One line comes from the timed call and one from the message. A count of 2 also shows that the
  // timed call did not repeat over its two steps.
  EXPECT_EQ(std::count(e.logLines().begin(), e.logLines().end(),
                       "HookThrower on Target: Boom threw: boom"),
            2);
}

TEST(LogLimit, KeepsTheRecentLinesAndCountsTheRest) {
  engine::Engine e;
  for (int i = 0; i < 5; ++i) e.log("line " + std::to_string(i));
  e.setLogLimit(3);
  EXPECT_EQ(e.logLines().size(), 3u);
  EXPECT_EQ(e.droppedLogLines(), 2u);
  e.logError("line 5");
  ASSERT_EQ(e.logLines().size(), 3u);
  EXPECT_EQ(e.logLines().front(), "line 3");
  EXPECT_EQ(e.logLines().back(), "line 5");
  EXPECT_EQ(e.droppedLogLines(), 3u);
}

TEST(LogLimit, NoneByDefaultAndTheSinkSeesEveryLine) {
  engine::Engine e;
  std::vector<std::pair<engine::LogLevel, std::string>> seen;
  // Each entry builds its own std::string from the view, so the record does not depend on how long
  // the viewed text lives.
  e.setLogSink([&seen](engine::LogLevel l, std::string_view s) { seen.emplace_back(l, s); });
  for (int i = 0; i < 3000; ++i) e.log("x");
  e.logWarning("w");
  EXPECT_EQ(e.logLines().size(), 3001u);
  EXPECT_EQ(e.droppedLogLines(), 0u);
  ASSERT_EQ(seen.size(), 3001u);
  EXPECT_EQ(seen.back().first, engine::LogLevel::Warning);
}

}  // namespace
