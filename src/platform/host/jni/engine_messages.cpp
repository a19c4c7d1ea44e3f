#include "platform/host/jni/engine_messages.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "platform/engine/engine.h"
#include "platform/host/jni/java_string.h"
#include "platform/host/jni/jni_support.h"
#include "platform/host/jni/jvm.h"

namespace host::jni {
namespace {

void writeToStandardError(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// The bindings alive, by handle. A handle is never reused, so one left in Java after its
// binding ended cannot reach an engine made later (at the same address, say).
struct Bindings {
  std::mutex mutex;
  std::unordered_map<std::int64_t, engine::Engine*> engines;
  std::int64_t lastHandle = 0;
  DroppedMessageLog dropped = writeToStandardError;
};

// Outlives static destruction: a JVM thread may still report while the process exits.
Bindings& bindings() {
  static Bindings* b = new Bindings;
  return *b;
}

// The exception reaches Java once the native method returns. If FindClass fails, it leaves an
// exception of its own pending instead.
void throwJava(JNIEnv* env, const char* exceptionClass, const char* message) {
  if (jclass cls = env->FindClass(exceptionClass)) {
    env->ThrowNew(cls, message);
    env->DeleteLocalRef(cls);
  }
}

void JNICALL post(JNIEnv* env, jclass, jlong handle, jstring objectName, jstring methodName,
                  jstring argument) {
  auto object = readJavaString(env, objectName);
  auto method = readJavaString(env, methodName);
  auto arg = readJavaString(env, argument);
  if (!object || !method)
    return throwJava(env, "java/lang/NullPointerException",
                     "sendMessage: the object name and the method name must not be null");
  Bindings& b = bindings();
  // Posting under the lock: a binding cannot end, nor its engine go, while a report is posted.
  std::lock_guard lock(b.mutex);
  const auto found = b.engines.find(static_cast<std::int64_t>(handle));
  if (found == b.engines.end()) {
    if (b.dropped)
      b.dropped("EngineMessages: dropped " + *object + "." + *method +
                ", sent to a game engine that is gone");
    return;
  }
  found->second->postMessage(std::move(*object), std::move(*method),
                             std::move(arg).value_or(std::string()));
}

}  // namespace

EngineMessages::EngineMessages(JNIEnv* env, engine::Engine& engine, const std::string& javaClass,
                               const std::string& method) {
  LocalFrame frame(env, 4);
  if (!frame.pushed()) {
    error_ = takeJavaException(env).value_or("no room for local references");
    return;
  }
  jclass cls = env->FindClass(javaClass.c_str());
  if (!cls) {
    error_ = takeJavaException(env).value_or("no class " + javaClass);
    return;
  }
  char signature[] = "(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
  const JNINativeMethod native{const_cast<char*>(method.c_str()), signature,
                               reinterpret_cast<void*>(&post)};
  if (env->RegisterNatives(cls, &native, 1) != JNI_OK) {
    error_ = takeJavaException(env).value_or("cannot bind " + javaClass + "." + method);
    return;
  }
  jmethodID make = env->GetMethodID(cls, "<init>", "(J)V");
  if (!make) {
    error_ = takeJavaException(env).value_or(javaClass + " has no constructor (long)");
    return;
  }
  Bindings& b = bindings();
  {
    std::lock_guard lock(b.mutex);
    handle_ = ++b.lastHandle;
    b.engines.emplace(handle_, &engine);
  }
  jobject local = env->NewObject(cls, make, static_cast<jlong>(handle_));
  if (local) object_ = env->NewGlobalRef(local);
  if (!object_) {
    error_ = takeJavaException(env).value_or("cannot make a " + javaClass);
    std::lock_guard lock(b.mutex);
    b.engines.erase(handle_);
  }
}

EngineMessages::~EngineMessages() {
  {
    Bindings& b = bindings();
    std::lock_guard lock(b.mutex);
    b.engines.erase(handle_);
  }
  // The Java object may live on in an activity; only our reference to it goes.
  if (object_)
    if (JNIEnv* env = currentEnv()) env->DeleteGlobalRef(object_);
}

DroppedMessageLog setDroppedMessageLog(DroppedMessageLog log) {
  Bindings& b = bindings();
  std::lock_guard lock(b.mutex);
  std::swap(b.dropped, log);
  return log;
}

}  // namespace host::jni
