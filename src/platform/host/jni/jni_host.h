#pragma once
// The host activity over JNI, as a phone build reaches it. Every call looks the activity up
// afresh in a static field of a Java class (on a phone, the engine's player class keeps the
// current activity there), finds the instance method of the given name and signature on the
// activity's own class, calls it and converts the result; nothing Java is cached or kept.
//
// A Java exception (no such method, one the host throws, one while looking the activity up) is
// cleared and written to the engine's error log with the method's name; the call then answers
// its type's zero value. Each call runs in a local reference frame of its own, so no local
// reference outlives it.
//
// Each JniHost makes its engine's message queue as a Java object (engine_messages.h) and hands
// it to every activity it calls, through the activity's setEngineMessages before the method
// itself (and to the activity there when it is made): the activity reports a watched video
// through the one it was handed, so two engines on two activities each receive only their own.
// An activity without setEngineMessages is logged once per host and cannot report.
#include <jni.h>

#include <memory>
#include <string>

#include "platform/host/host_activity.h"

namespace host::jni {

class EngineMessages;

struct JniHostSettings {
  // Where the current activity is kept: class (slash-separated), field and the field's type.
  std::string activityClass = "com/campaign/host/HostPlayer";
  std::string activityField = "currentActivity";
  std::string activityFieldType = "Ljava/lang/Object;";
  // The Java class of an engine's message queue, its static native method that posts, and the
  // activity's method that is handed one.
  std::string messageClass = "com/campaign/host/EngineMessages";
  std::string messageMethod = "post";
  std::string messageSetter = "setEngineMessages";
};

class JniHost : public HostActivity {
 public:
  // Needs a running JVM (jvm.h); without one, or when the message class is missing, it says so
  // in the engine's error log and every call answers its zero value.
  explicit JniHost(engine::Engine& engine, JniHostSettings settings = {});
  ~JniHost() override;  // its engine's messages are refused from then on

  const JniHostSettings& settings() const { return settings_; }

 protected:
  int invokeInt(std::string_view method, std::string_view signature) override;
  bool invokeBool(std::string_view method, std::string_view signature) override;
  JavaString invokeString(std::string_view method, std::string_view signature) override;
  void invokeVoid(std::string_view method, std::string_view signature) override;
  void invokeVoidInt(std::string_view method, std::string_view signature, int arg) override;
  void invokeVoidString(std::string_view method, std::string_view signature,
                        const JavaString& arg) override;

 private:
  struct Target;
  template <class Result, class Invoke>
  Result call(std::string_view method, std::string_view signature, Result none, Invoke invoke);
  bool find(JNIEnv* env, std::string_view method, std::string_view signature, Target& target);
  jobject currentActivity(JNIEnv* env, bool quiet = false);
  void handMessages(JNIEnv* env, jobject activity, jclass cls, bool quiet);
  bool reportException(JNIEnv* env, std::string_view context);

  JniHostSettings settings_;
  std::unique_ptr<EngineMessages> messages_;
  std::string setterSignature_;  // (L<messageClass>;)V, made once
  bool setterMissingLogged_ = false;
};

}  // namespace host::jni
