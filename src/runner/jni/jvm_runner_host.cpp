/*
 * Puts a Java object behind the game's host interface while the scripted host goes on holding the
 * scenario's settings. After a `host` command has changed those settings, they are pushed to Java
 * as a whole. Video requests go to Java through the JNI host, and timed reports are kept in a list
 * that a component in the game checks once per frame. The `host` command must be registered before
 * useJvmHostInRunner is called, and the scripted host must be in the engine before the Java one is
 * installed.
 */
#include "runner/jni/jvm_runner_host.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/jni/java_string.h"
#include "platform/host/jni/jni_host.h"
#include "platform/host/jni/jni_support.h"
#include "platform/host/jni/jvm.h"
#include "platform/host/scripted_host.h"
#include "runner/commands.h"

namespace host::jni {
namespace {

// FindClass wants slashes between the package parts, not dots.
constexpr const char* kJavaHost = "com/campaign/host/HostActivity";

// A Java host that cannot be driven stops the run (exit status 2), saying why.
[[noreturn]] void broken(const std::string& why) {
  throw std::runtime_error("the JVM host: " + why);
}

JNIEnv* env() {
  JNIEnv* e = currentEnv();
  if (!e) broken("no JVM is running");
  return e;
}

// Calls a static void method of the Java host's test side.
template <class... Args>
void callJavaHost(const char* method, const char* signature, Args... args) {
  // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed until it
  // is cleared. Each step is therefore skipped if the one before failed, and the single test at
  // the end reports whichever step threw. The variadic call does not check its arguments, so their
  // types must fit the signature; callers cast for that reason.
  JNIEnv* e = env();
  LocalFrame frame(e, 4);
  jclass cls = e->FindClass(kJavaHost);
  jmethodID id = cls ? e->GetStaticMethodID(cls, method, signature) : nullptr;
  if (id) e->CallStaticVoidMethod(cls, id, args...);
  if (auto thrown = takeJavaException(e)) broken(std::string(method) + ": " + *thrown);
}

void setJavaString(const char* method, const JavaString& value) {
  JNIEnv* e = env();
  // This frame stays open across the nested call, which keeps the string's local reference valid
  // until Java has received it.
  LocalFrame frame(e, 2);
  jstring text = value ? newJavaString(e, *value) : nullptr;
  if (auto thrown = takeJavaException(e)) broken(std::string(method) + ": " + *thrown);
  callJavaHost(method, "(Ljava/lang/String;)V", text);
}

// The scenario's settings, which `host ...` keeps in the scripted host, as the Java host's.
void pushScript(const ScriptedHost& script) {
  // Sends the full set after a change instead of tracking which setting changed.
  const ScriptedHost::Answers& a = script.answers();
  callJavaHost("setStatus", "(I)V", static_cast<jint>(a.status));
  callJavaHost("setAdProj", "(Z)V", static_cast<jboolean>(a.adProj));
  callJavaHost("setReward", "(Z)V", static_cast<jboolean>(a.reward));
  callJavaHost("setPlan", "(I)V", static_cast<jint>(a.plan));
  callJavaHost("setAge", "(I)V", static_cast<jint>(a.age));
  setJavaString("setChannel", a.channel);
  setJavaString("setRewardObject", script.rewardObject());
}

void reportVideo() {
  callJavaHost("reportVideo", "()V");
}

// Has the Java host report the videos that fell due by the real clock, once per frame.
class JvmHostClock : public engine::Component {
 public:
  // The host owns the list. If the host is gone, the lock fails and the clock does nothing.
  std::weak_ptr<std::vector<double>> due;

  void update() override {
    auto d = due.lock();
    if (!d || d->empty()) return;
    const double now = engine().time().realTime + engine::kTimeEpsilon;
    const auto ready = std::count_if(d->begin(), d->end(), [now](double t) { return t <= now; });
    // Due entries are removed before Java is called, so a report that throws, or that leads to a
    // new request, does not meet a half-processed list.
    std::erase_if(*d, [now](double t) { return t <= now; });
    for (long i = 0; i < ready; ++i) reportVideo();
  }
};

// The JNI host, plus the runner's video reports (`host video grant S`), which a real host
// would decide by itself.
class RunnerJvmHost : public JniHost {
 public:
  // Both are services of one engine: the script lives as long as this host.
  RunnerJvmHost(engine::Engine& e, const ScriptedHost& script) : JniHost(e), script_(script) {}

 protected:
  void invokeVoid(std::string_view method, std::string_view signature) override {
    // The request reaches Java first, so a report never precedes the request it answers.
    JniHost::invokeVoid(method, signature);
    if (method != "openVideo" || script_.video() != ScriptedHost::Video::Grant) return;
    if (script_.grantDelay() <= 0) return reportVideo();
    // With a real time of 12 s and `host video grant 0.5`, the report falls due at 12.5 s. Several
    // requests may wait at once.
    due_->push_back(engine().time().realTime + static_cast<double>(script_.grantDelay()));
    startClock();
  }

 private:
  void startClock() {
    // The clock object is made at the first delayed request and kept across scene loads, so
    // pending reports outlive a scene change.
    if (clock_) return;
    engine::Object& o = engine().createObject("JvmHostClock");
    engine().dontDestroyOnLoad(&o);
    o.addComponent<JvmHostClock>().due = due_;
    clock_ = &o;
  }

  const ScriptedHost& script_;
  std::shared_ptr<std::vector<double>> due_ = std::make_shared<std::vector<double>>();
  engine::Ref<engine::Object> clock_;
};

void installJavaHost(engine::Engine& e, const ScriptedHost& script) {
  // The JVM outlives a single engine, so the Java side is reset before it is set up for this one.
  callJavaHost("reset", "()V");
  JNIEnv* en = env();
  {
    LocalFrame frame(en, 4);
    jclass cls = en->FindClass(kJavaHost);
    jmethodID install = en->GetStaticMethodID(
        cls, "install", "(Ljava/lang/String;)Lcom/campaign/host/HostActivity;");
    jstring name = newJavaString(en, "runner");
    en->CallStaticObjectMethod(cls, install, name);
    if (auto thrown = takeJavaException(en)) broken("install: " + *thrown);
  }
  // Takes the place of the scripted host as HostActivity. The ScriptedHost service stays, since
  // `host` commands still write to it.
  e.setService<HostActivity>(std::make_shared<RunnerJvmHost>(e, script));
  pushScript(script);
}

void refuseClassChanges(const runner::Args& a) {
  if (!a.empty() && (a[0].text == "remove" || a[0].text == "method"))
    runner::fail("host " + a[0].text +
                 ": the JVM host is a compiled Java class; its methods cannot be changed");
}

const ScriptedHost& scriptOf(engine::Engine& e) {
  const auto* s = e.service<ScriptedHost>();
  if (!s) broken("the scripted host, which holds the scenario's settings, is not installed");
  return *s;
}

// `host ...` as for the scripted host, whose settings then go over to the Java host.
void wrapHostCommand() {
  const runner::CommandDef* scripted = runner::findCommand("host");
  if (!scripted) broken("the runner has no host command to extend");
  // A copy is taken because the registration below reuses the name; the new handlers must still
  // reach the old ones.
  const runner::CommandDef original = *scripted;
  runner::registerCommand(
      "host",
      [original](runner::Context& ctx, const runner::Args& a) {
        refuseClassChanges(a);
        // A grant goes straight to Java and bypasses the scripted host, which the game no longer
        // talks to.
        if (!a.empty() && a[0].text == "grant") return reportVideo();
        original.run(ctx, a);
        pushScript(scriptOf(ctx.engine()));
      },
      original.setup,
      [original](const runner::Args& a) {
        // The ordinary syntax check comes first, so a malformed line gets its usual message.
        if (original.check) original.check(a);
        refuseClassChanges(a);
      });
}

}  // namespace

std::optional<std::string> useJvmHostInRunner(const std::string& classPath) {
  // -Xrs reduces the JVM's own use of process signals such as interrupt and terminate.
  JvmStart started = startJvm({.classPath = classPath, .extra = {"-Xrs", "-XX:+UseSerialGC"}});
  if (!started.vm) return started.error;
  JNIEnv* e = currentEnv();
  LocalFrame frame(e, 2);
  if (!e->FindClass(kJavaHost)) {
    // Clears the pending exception of the failed lookup, so later JNI calls can work.
    takeJavaException(e);
    return std::string("no class ") + kJavaHost + " on the class path \"" + classPath + "\"";
  }
  // Wrapping twice would push the settings twice and install a second host in each engine.
  static bool wired = false;
  if (wired) return std::nullopt;
  wired = true;
  try {
    wrapHostCommand();
  } catch (const std::exception& ex) {
    return ex.what();
  }
  runner::registerEngineSetup([](engine::Engine& en) { installJavaHost(en, scriptOf(en)); });
  return std::nullopt;
}

}  // namespace host::jni
