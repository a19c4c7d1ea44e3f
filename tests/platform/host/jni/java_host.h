#pragma once
// The test's side of the Java host activity (app/host-java): its static setters, its record of
// calls and its video report, called through JNI. A Java exception here fails the test.
#include <gtest/gtest.h>
#include <jni.h>

#include <optional>
#include <string>

#include "platform/host/jni/java_string.h"
#include "platform/host/jni/jni_support.h"
#include "platform/host/jni/jvm.h"

namespace testing_jni {

inline constexpr const char* kHostClass = "com/campaign/host/HostActivity";
inline constexpr const char* kPlayerClass = "com/campaign/host/HostPlayer";
inline constexpr const char* kSecondPlayerClass = "com/campaign/host/SecondHostPlayer";

inline JNIEnv* env() {
  JNIEnv* e = host::jni::currentEnv();
  if (!e) ADD_FAILURE() << "no JVM is running";
  return e;
}

inline void expectNoException(JNIEnv* e, const std::string& what) {
  if (auto thrown = host::jni::takeJavaException(e)) ADD_FAILURE() << what << ": " << *thrown;
}

inline jclass hostClass(JNIEnv* e) {
  jclass c = e->FindClass(kHostClass);
  expectNoException(e, kHostClass);
  return c;
}

// Static methods of the Java host, by return type; arguments as JNI takes them.
template <class... Args>
void callVoid(const char* method, const char* signature, Args... args) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 4);
  jclass c = hostClass(e);
  e->CallStaticVoidMethod(c, e->GetStaticMethodID(c, method, signature), args...);
  expectNoException(e, method);
}

template <class... Args>
int callInt(const char* method, const char* signature, Args... args) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 4);
  jclass c = hostClass(e);
  const jint v = e->CallStaticIntMethod(c, e->GetStaticMethodID(c, method, signature), args...);
  expectNoException(e, method);
  return v;
}

// A local reference in the caller's frame.
template <class... Args>
jobject callObject(const char* method, const char* signature, Args... args) {
  JNIEnv* e = env();
  jclass c = hostClass(e);
  jobject v = e->CallStaticObjectMethod(c, e->GetStaticMethodID(c, method, signature), args...);
  expectNoException(e, method);
  e->DeleteLocalRef(c);
  return v;
}

template <class... Args>
std::optional<std::string> callString(const char* method, const char* signature, Args... args) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 4);
  auto s = static_cast<jstring>(callObject(method, signature, args...));
  return host::jni::readJavaString(e, s);
}

inline void setString(const char* setter, const std::optional<std::string>& value) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 2);
  jstring s = value ? host::jni::newJavaString(e, *value) : nullptr;
  callVoid(setter, "(Ljava/lang/String;)V", s);
}

inline void reset() {
  callVoid("reset", "()V");
}
inline void install(const std::string& name) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 4);
  callObject("install", "(Ljava/lang/String;)Lcom/campaign/host/HostActivity;",
             host::jni::newJavaString(e, name));
}
// Puts a new object of `javaClass` (null: none) where the bridge looks up the activity.
inline void setActivity(const char* javaClass) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 4);
  jobject activity = nullptr;
  if (javaClass) {
    jclass c = e->FindClass(javaClass);
    activity = e->NewObject(c, e->GetMethodID(c, "<init>", "()V"));
    expectNoException(e, javaClass);
  }
  jclass player = e->FindClass(kPlayerClass);
  e->SetStaticObjectField(
      player, e->GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;"), activity);
  expectNoException(e, "setting the activity");
}

// The activity kept in `holder`'s currentActivity: a local reference in the caller's frame.
inline jobject activityIn(JNIEnv* e, const char* holder) {
  jclass c = e->FindClass(holder);
  jobject activity =
      e->GetStaticObjectField(c, e->GetStaticFieldID(c, "currentActivity", "Ljava/lang/Object;"));
  expectNoException(e, holder);
  e->DeleteLocalRef(c);
  return activity;
}

// Puts a new HostActivity named `name` in `holder`'s currentActivity.
inline void installIn(const char* holder, const std::string& name) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 4);
  jclass c = hostClass(e);
  jobject activity = e->NewObject(c, e->GetMethodID(c, "<init>", "(Ljava/lang/String;)V"),
                                  host::jni::newJavaString(e, name));
  expectNoException(e, "a new HostActivity");
  jclass h = e->FindClass(holder);
  e->SetStaticObjectField(h, e->GetStaticFieldID(h, "currentActivity", "Ljava/lang/Object;"),
                          activity);
  expectNoException(e, holder);
}

// The activity in `holder` reports a watched video; returns what Java threw, or nullopt.
inline std::optional<std::string> reportFrom(const char* holder) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 4);
  jobject activity = activityIn(e, holder);
  jclass c = hostClass(e);
  e->CallVoidMethod(activity, e->GetMethodID(c, "reportWatchedVideo", "()V"));
  return host::jni::takeJavaException(e);
}

inline int callCount() {
  return callInt("callCount", "()I");
}
inline int countCalls(const std::string& method) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 2);
  return callInt("countCalls", "(Ljava/lang/String;)I", host::jni::newJavaString(e, method));
}
inline std::string callMethod(int i) {
  return callString("callMethod", "(I)Ljava/lang/String;", static_cast<jint>(i)).value_or("");
}
inline std::string callActivity(int i) {
  return callString("callActivity", "(I)Ljava/lang/String;", static_cast<jint>(i)).value_or("");
}
// The argument of call `i`, as the Java method received it: a local reference in the caller's
// frame (an Integer, a String or null).
inline jobject callArgument(int i) {
  return callObject("callArgument", "(I)Ljava/lang/Object;", static_cast<jint>(i));
}

inline void failWith(const std::string& method, const std::optional<std::string>& message) {
  JNIEnv* e = env();
  host::jni::LocalFrame frame(e, 4);
  jstring m = host::jni::newJavaString(e, method);
  jstring text = message ? host::jni::newJavaString(e, *message) : nullptr;
  callVoid("failWith", "(Ljava/lang/String;Ljava/lang/String;)V", m, text);
}

inline void reportVideo() {
  callVoid("reportVideo", "()V");
}

}  // namespace testing_jni
