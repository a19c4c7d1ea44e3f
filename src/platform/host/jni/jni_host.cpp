#include "platform/host/jni/jni_host.h"

#include "platform/engine/engine.h"
#include "platform/host/jni/engine_messages.h"
#include "platform/host/jni/java_string.h"
#include "platform/host/jni/jni_support.h"
#include "platform/host/jni/jvm.h"

namespace host::jni {
namespace {

// Local references one call makes at most: the holder class, the activity and its class, a
// string argument or result, and an exception with what describing it takes.
constexpr jint kLocalsPerCall = 8;

std::string joined(std::string_view method, std::string_view signature) {
  return std::string(method) + std::string(signature);
}

}  // namespace

// Holds local references that die with the frame opened in call(), so a Target must not be kept
// beyond that call.
struct JniHost::Target {
  jobject activity = nullptr;
  jclass cls = nullptr;
  jmethodID method = nullptr;
};

JniHost::JniHost(engine::Engine& engine, JniHostSettings settings)
    : HostActivity(engine),
      settings_(std::move(settings)),
      setterSignature_("(L" + settings_.messageClass + ";)V") {
  JNIEnv* env = currentEnv();
  if (!env) {
    reportJavaError("JniHost: no JVM is running, so the host cannot be called");
    return;
  }
  messages_ = std::make_unique<EngineMessages>(env, engine, settings_.messageClass,
                                               settings_.messageMethod);
  if (!messages_->object()) {
    reportJavaError(messages_->error() + " (JniHost: the host cannot report videos)");
    return;
  }
  // The activity there now may report before the game calls it; one not there yet is handed
  // its messages at the first call, so nothing is logged here.
  LocalFrame frame(env, kLocalsPerCall);
  if (!frame.pushed()) {
    takeJavaException(env);
    return;
  }
  if (jobject activity = currentActivity(env, true))
    handMessages(env, activity, env->GetObjectClass(activity), true);
}

JniHost::~JniHost() = default;

// Answers whether an exception was pending. It is cleared before logging, because most JNI
// functions must not be called while one is pending.
bool JniHost::reportException(JNIEnv* env, std::string_view context) {
  auto thrown = takeJavaException(env);
  if (!thrown) return false;
  reportJavaError(*thrown + " (" + std::string(context) + ")");
  return true;
}

// The activity as the holder's static field has it now: never cached, so a host that swaps its
// activity is followed at once. `quiet`: a failure is cleared, not logged.
jobject JniHost::currentActivity(JNIEnv* env, bool quiet) {
  const JniHostSettings& s = settings_;
  const auto failed = [&] {
    if (quiet)
      takeJavaException(env);
    else
      reportException(env, "looking up the host activity");
    return nullptr;
  };
  jclass holder = env->FindClass(s.activityClass.c_str());
  if (!holder) return failed();
  jfieldID field =
      env->GetStaticFieldID(holder, s.activityField.c_str(), s.activityFieldType.c_str());
  if (!field) return failed();
  jobject activity = env->GetStaticObjectField(holder, field);
  if (!activity && !quiet)
    reportJavaError("no host activity: " + s.activityClass + "." + s.activityField + " is null");
  return activity;
}

// Every call hands the activity this engine's messages: the activity may have been swapped, or
// last called by another engine's host, since.
void JniHost::handMessages(JNIEnv* env, jobject activity, jclass cls, bool quiet) {
  if (!messages_ || !messages_->object()) return;
  const JniHostSettings& s = settings_;
  const std::string& signature = setterSignature_;
  jmethodID setter = env->GetMethodID(cls, s.messageSetter.c_str(), signature.c_str());
  if (!setter) {
    const auto thrown = takeJavaException(env).value_or("");
    if (quiet || setterMissingLogged_) return;
    setterMissingLogged_ = true;
    if (thrown.starts_with("java.lang.NoSuchMethodError"))
      reportJavaError(noSuchMethodError(slashName(env, cls), s.messageSetter, signature) +
                      " (JniHost: this activity cannot report videos)");
    else
      reportJavaError(thrown + " (looking up " + s.messageSetter + signature + ")");
    return;
  }
  env->CallVoidMethod(activity, setter, messages_->object());
  if (quiet)
    takeJavaException(env);
  else
    reportException(env, "handing the activity its messages");
}

// A method the activity's class lacks is reported in the Java bridge's words (host_activity.h).
bool JniHost::find(JNIEnv* env, std::string_view method, std::string_view signature,
                   Target& target) {
  target.activity = currentActivity(env);
  if (!target.activity) return false;
  target.cls = env->GetObjectClass(target.activity);
  handMessages(env, target.activity, target.cls, false);
  target.method =
      env->GetMethodID(target.cls, std::string(method).c_str(), std::string(signature).c_str());
  if (target.method) return true;
  const auto thrown = takeJavaException(env).value_or("");
  if (thrown.starts_with("java.lang.NoSuchMethodError"))
    reportJavaError(noSuchMethodError(slashName(env, target.cls), method, signature));
  else
    reportJavaError(thrown + " (looking up " + joined(method, signature) + ")");
  return false;
}

// The order matters: the frame has to exist before find() creates references, and the exception
// has to be taken before slashName makes further JNI calls. The result is a plain C++ value by
// then, so it survives the frame.
template <class Result, class Invoke>
Result JniHost::call(std::string_view method, std::string_view signature, Result none,
                     Invoke invoke) {
  JNIEnv* env = currentEnv();
  if (!env) {
    reportJavaError("JniHost: no JVM is running, so " + joined(method, signature) +
                    " was not called");
    return none;
  }
  LocalFrame frame(env, kLocalsPerCall);
  if (!frame.pushed()) {
    reportException(env, "calling " + joined(method, signature));
    return none;
  }
  Target target;
  if (!find(env, method, signature, target)) return none;
  Result result = invoke(env, target);
  // After an exception the value JNI returned means nothing, so it is dropped for the zero value.
  if (auto thrown = takeJavaException(env)) {
    reportJavaError(*thrown + " (thrown by " + slashName(env, target.cls) + "." +
                    joined(method, signature) + ")");
    return none;
  }
  return result;
}

int JniHost::invokeInt(std::string_view method, std::string_view signature) {
  return call(method, signature, 0, [](JNIEnv* env, const Target& t) {
    return static_cast<int>(env->CallIntMethod(t.activity, t.method));
  });
}

bool JniHost::invokeBool(std::string_view method, std::string_view signature) {
  return call(method, signature, false, [](JNIEnv* env, const Target& t) {
    return env->CallBooleanMethod(t.activity, t.method) == JNI_TRUE;
  });
}

JavaString JniHost::invokeString(std::string_view method, std::string_view signature) {
  return call(method, signature, JavaString(), [](JNIEnv* env, const Target& t) {
    auto answer = static_cast<jstring>(env->CallObjectMethod(t.activity, t.method));
    // The string must not be read while an exception is pending; it is left in place for call() to
    // report.
    return env->ExceptionCheck() ? JavaString() : readJavaString(env, answer);
  });
}

// Void calls answer whether the method returned; the answer is only for call().
void JniHost::invokeVoid(std::string_view method, std::string_view signature) {
  call(method, signature, false, [](JNIEnv* env, const Target& t) {
    env->CallVoidMethod(t.activity, t.method);
    return true;
  });
}

void JniHost::invokeVoidInt(std::string_view method, std::string_view signature, int arg) {
  call(method, signature, false, [arg](JNIEnv* env, const Target& t) {
    env->CallVoidMethod(t.activity, t.method, static_cast<jint>(arg));
    return true;
  });
}

void JniHost::invokeVoidString(std::string_view method, std::string_view signature,
                               const JavaString& arg) {
  call(method, signature, false, [&arg](JNIEnv* env, const Target& t) {
    jstring text = arg ? newJavaString(env, *arg) : nullptr;
    // If the string could not be made, the method is not called, and call() finds the pending
    // exception.
    if (env->ExceptionCheck()) return false;
    env->CallVoidMethod(t.activity, t.method, text);
    return true;
  });
}

}  // namespace host::jni
