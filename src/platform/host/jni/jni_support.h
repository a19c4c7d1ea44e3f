#pragma once
// Small pieces every JNI call of the host bridge uses.
#include <jni.h>

#include <optional>
#include <string>

namespace host::jni {

// A local reference frame around one bridge call: every local reference the call creates is
// released when it returns, so a run of any length never fills the caller's reference table.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity)
      : env_(env), pushed_(env->PushLocalFrame(capacity) == JNI_OK) {}
  ~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  bool pushed() const { return pushed_; }

 private:
  JNIEnv* env_;
  bool pushed_;
};

// Clears the pending Java exception and returns its toString(); nullopt when none is pending.
// Nothing is left pending when it returns.
std::optional<std::string> takeJavaException(JNIEnv* env);

// A class's name as JNI writes it ("com/campaign/host/HostActivity").
std::string slashName(JNIEnv* env, jclass cls);

}  // namespace host::jni
