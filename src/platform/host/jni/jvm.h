#pragma once
// The process's Java virtual machine. A process holds at most one, and one that has been
// destroyed cannot be created again, so it is started once and lives until the process ends.
// The thread that starts it is attached to it; any other thread is attached on its first
// currentEnv() and detached when it ends.
#include <jni.h>

#include <string>
#include <vector>

namespace host::jni {

struct JvmOptions {
  std::string classPath;
  // -Xcheck:jni: the JVM checks every JNI call and warns of exceptions left unchecked and of
  // local references beyond the planned capacity (tests run with it).
  bool checkJni = false;
  std::vector<std::string> extra;  // further options as for the java launcher ("-Xmx64m")
};

struct JvmStart {
  JavaVM* vm = nullptr;  // null when the JVM could not start
  std::string error;
};

// Starts the JVM, or returns the running one when it was started with the same class path.
// A JVM that runs already without having been started here is taken as it is.
JvmStart startJvm(const JvmOptions& options);
// The running JVM; null before startJvm succeeded.
JavaVM* runningJvm();
// The calling thread's JNI environment, attaching the thread when needed; null without a JVM.
JNIEnv* currentEnv();

// What the JVM printed itself (its warnings, -Xcheck:jni's among them), one entry a line. It
// is also copied to the standard error stream.
std::vector<std::string> jvmOutput();
void clearJvmOutput();

}  // namespace host::jni
