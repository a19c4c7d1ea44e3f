// The runner's `host ...` scenario commands, and the services every runner engine starts with:
// a scripted host (desktop platform, videos reported only when the scenario says so) and an
// analytics logger that writes to the trace only, so scenario runs leave no files behind.
//
//   host platform android|desktop      whether the engine reports Android
//   host set channel "vivo"            an answer: channel (a string or null), reward, adproj
//   host set age 16                    (true/false), age, status, plan (integers)
//   host video manual                  openVideo waits for `send RewardNode RewardSuccess`
//   host video grant 0.5               openVideo is reported 0.5 s of real time later
//   host grant                         reports a watched video now (arrives next frame)
//   host reward-object NAME            the object the reports go to (default RewardNode)
//   host remove getAge                 the host lacks this method from now on
//   host method getAge "()Z"           the host has this method with this signature
#include <functional>
#include <map>
#include <memory>

#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/host/scripted_host.h"
#include "runner/commands.h"

namespace host {
namespace {

using runner::Args;
using runner::Context;

ScriptedHost& scriptedHost(Context& ctx) {
  auto* h = ctx.engine().service<ScriptedHost>();
  if (!h) runner::fail("host: no scripted host is installed");
  return *h;
}

using Setter = std::function<void(ScriptedHost::Answers&, const runner::Token&)>;

const std::map<std::string, Setter, std::less<>>& answerSetters() {
  static const std::map<std::string, Setter, std::less<>> table = {
      {"channel",
       [](ScriptedHost::Answers& a, const runner::Token& v) {
         a.channel = !v.quoted && v.text == "null" ? JavaString() : JavaString(v.text);
       }},
      {"reward",
       [](ScriptedHost::Answers& a, const runner::Token& v) {
         a.reward = runner::boolArg(v, "the reward switch");
       }},
      {"adproj",
       [](ScriptedHost::Answers& a, const runner::Token& v) {
         a.adProj = runner::boolArg(v, "the advertising switch");
       }},
      {"age", [](ScriptedHost::Answers& a,
                 const runner::Token& v) { a.age = runner::intArg(v, "an age rating"); }},
      {"status", [](ScriptedHost::Answers& a,
                    const runner::Token& v) { a.status = runner::intArg(v, "a status"); }},
      {"plan", [](ScriptedHost::Answers& a,
                  const runner::Token& v) { a.plan = runner::intArg(v, "a plan"); }},
  };
  return table;
}

struct Subcommand {
  int minArgs, maxArgs;  // words after the subcommand
  const char* usage;
  std::function<void(Context&, const Args&)> run;
};

void platform(Context& ctx, const Args& a) {
  const std::string& p = a[1].text;
  if (p != "android" && p != "desktop")
    runner::fail("host platform: expected android or desktop, found \"" + p + "\"");
  ctx.engine().setPlatform(p == "android" ? engine::RuntimePlatform::Android
                                          : engine::RuntimePlatform::Desktop);
}

void setAnswer(Context& ctx, const Args& a) {
  const auto& table = answerSetters();
  auto it = table.find(a[1].text);
  if (it == table.end())
    runner::fail("host set: unknown answer \"" + a[1].text +
                 "\" (channel, reward, adproj, age, status, plan)");
  it->second(scriptedHost(ctx).answers(), a[2]);
}

void video(Context& ctx, const Args& a) {
  ScriptedHost& h = scriptedHost(ctx);
  const std::string& how = a[1].text;
  if (how == "manual" && a.size() == 2)
    h.setVideoManual();
  else if (how == "grant" && a.size() == 3)
    h.setVideoGrant(runner::floatArg(a[2], "seconds"));
  else
    runner::fail("usage: host video manual | host video grant SECONDS");
}

const std::map<std::string, Subcommand, std::less<>>& subcommands() {
  static const std::map<std::string, Subcommand, std::less<>> table = {
      {"platform", {1, 1, "host platform android|desktop", platform}},
      {"set", {2, 2, "host set ANSWER VALUE", setAnswer}},
      {"video", {1, 2, "host video manual | host video grant SECONDS", video}},
      {"grant",
       {0, 0, "host grant", [](Context& ctx, const Args&) { scriptedHost(ctx).grantVideo(); }}},
      {"reward-object",
       {1, 1, "host reward-object NAME",
        [](Context& ctx, const Args& a) { scriptedHost(ctx).setRewardObject(a[1].text); }}},
      {"remove",
       {1, 1, "host remove METHOD",
        [](Context& ctx, const Args& a) { scriptedHost(ctx).removeMethod(a[1].text); }}},
      {"method",
       {2, 2, "host method METHOD SIGNATURE",
        [](Context& ctx, const Args& a) { scriptedHost(ctx).setMethod(a[1].text, a[2].text); }}},
  };
  return table;
}

const Subcommand& subcommandOf(const Args& a) {
  if (a.empty())
    runner::fail(
        "host: expected a subcommand (platform, set, video, grant, reward-object, remove, method)");
  auto it = subcommands().find(a[0].text);
  if (it == subcommands().end()) runner::fail("host: unknown subcommand \"" + a[0].text + "\"");
  const Subcommand& s = it->second;
  runner::expectArgs(a, s.minArgs + 1, s.maxArgs + 1, s.usage);
  return s;
}

}  // namespace
}  // namespace host

void runner::registerHostCommands() {
  using namespace host;
  registerCommand(
      "host", [](Context& ctx, const Args& a) { subcommandOf(a).run(ctx, a); }, Setup::Yes,
      [](const Args& a) { subcommandOf(a); });
  registerEngineSetup([](engine::Engine& e) {
    auto h = std::make_shared<ScriptedHost>(e);
    e.setService<HostActivity>(h);
    e.setService<ScriptedHost>(h);
    e.setService(std::make_shared<analytics::Logger>(e, std::nullopt));
  });
}
