/*
 * Turns Java exceptions and classes into C++ text for the error log. Both public functions go
 * through callStringMethod, which clears whatever its own calls throw, so describing a failure
 * does not leave a new one pending.
 */
#include "platform/host/jni/jni_support.h"

#include <algorithm>

#include "platform/host/jni/java_string.h"

namespace host::jni {
namespace {

// The result of calling `method` (no arguments, a String result) on `target`; nullopt, with
// nothing left pending, when it cannot be had.
std::optional<std::string> callStringMethod(JNIEnv* env, jobject target, const char* method) {
  LocalFrame frame(env, 4);
  if (!frame.pushed()) {
    env->ExceptionClear();
    return std::nullopt;
  }
  jclass cls = env->GetObjectClass(target);
  jmethodID id = env->GetMethodID(cls, method, "()Ljava/lang/String;");
  if (!id) {
    env->ExceptionClear();
    return std::nullopt;
  }
  auto text = static_cast<jstring>(env->CallObjectMethod(target, id));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return std::nullopt;
  }
  return readJavaString(env, text);
}

}  // namespace

std::optional<std::string> takeJavaException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return std::nullopt;
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before toString() is called, since Java methods must not be invoked with an exception
  // pending; the local reference keeps the object alive.
  env->ExceptionClear();
  auto text = callStringMethod(env, thrown, "toString");
  env->DeleteLocalRef(thrown);
  return text.value_or("a Java exception whose toString() failed");
}

std::string slashName(JNIEnv* env, jclass cls) {
  // A jclass is itself an object of java.lang.Class, so getName can be called on it; "?" stands in
  // if that fails.
  std::string name = callStringMethod(env, cls, "getName").value_or("?");
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

}  // namespace host::jni
