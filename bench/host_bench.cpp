// One bridge call, a getChannel round trip, on the scripted host and on the Java host over JNI
// (the activity looked up afresh, the method found, called, its string converted back), in ns.
// Both hosts record every call; the records are cleared outside the timed part.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/host/jni/java_string.h"
#include "platform/host/jni/jni_host.h"
#include "platform/host/jni/jni_support.h"
#include "platform/host/jni/jvm.h"
#include "platform/host/scripted_host.h"

namespace {

namespace hj = host::jni;

constexpr int kCallsBetweenClears = 1 << 14;

template <class Host, class Clear>
void roundTrips(benchmark::State& state, Host& h, Clear clear) {
  int calls = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(h.callString("getChannel", host::sig::kString));
    if (++calls % kCallsBetweenClears == 0) {
      state.PauseTiming();
      clear();
      state.ResumeTiming();
    }
  }
}

void BM_ScriptedHostGetChannel(benchmark::State& state) {
  engine::Engine e;
  e.trace().setKeeping(false);
  host::ScriptedHost h(e);
  roundTrips(state, h, [&] { h.clearCalls(); });
}
BENCHMARK(BM_ScriptedHostGetChannel);

// Calls a static no-argument method of the Java host; false when it is missing or throws.
bool callJavaHost(JNIEnv* env, const char* method) {
  hj::LocalFrame frame(env, 4);
  jclass cls = env->FindClass("com/campaign/host/HostActivity");
  jmethodID id = cls ? env->GetStaticMethodID(cls, method, "()V") : nullptr;
  if (id) env->CallStaticVoidMethod(cls, id);
  return !hj::takeJavaException(env) && id;
}

void BM_JniHostGetChannel(benchmark::State& state) {
  const hj::JvmStart started =
      hj::startJvm({.classPath = CAMPAIGN_HOST_JAR, .extra = {"-Xrs", "-XX:+UseSerialGC"}});
  if (!started.vm) return state.SkipWithError(started.error.c_str());
  JNIEnv* env = hj::currentEnv();
  {
    hj::LocalFrame frame(env, 4);
    jclass cls = env->FindClass("com/campaign/host/HostActivity");
    env->CallStaticObjectMethod(
        cls,
        env->GetStaticMethodID(cls, "install",
                               "(Ljava/lang/String;)Lcom/campaign/host/HostActivity;"),
        hj::newJavaString(env, "bench"));
    if (auto thrown = hj::takeJavaException(env)) return state.SkipWithError(thrown->c_str());
  }
  engine::Engine e;
  e.trace().setKeeping(false);
  hj::JniHost h(e);
  if (h.callString("getChannel", host::sig::kString) != "scripted")
    return state.SkipWithError("the Java host did not answer getChannel");
  roundTrips(state, h, [&] { callJavaHost(env, "clearCalls"); });
}
BENCHMARK(BM_JniHostGetChannel);

}  // namespace
