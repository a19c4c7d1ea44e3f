// The process's one JVM: started once, refused a second class path, and threads attached on
// their first use and detached when they end.
#include "platform/host/jni/jvm.h"

#include <gtest/gtest.h>

#include <thread>

#include "java_host.h"

namespace hj = host::jni;

namespace {

// Checks that startJvm hands back the running JVM when asked for the class path it already has and
// refuses a different one, and that currentEnv gives a new thread its own JNI environment until
// that thread ends. The helper here reads Java's Thread.activeCount, so an attached worker shows
// up as one more thread. The counts compare only while no other Java thread starts or ends between
// them.
int liveJavaThreads(JNIEnv* env) {
  hj::LocalFrame frame(env, 2);
  jclass thread = env->FindClass("java/lang/Thread");
  const jint n =
      env->CallStaticIntMethod(thread, env->GetStaticMethodID(thread, "activeCount", "()I"));
  testing_jni::expectNoException(env, "Thread.activeCount");
  return n;
}

TEST(Jvm, TheRunningJvmIsSharedAndCannotTakeAnotherClassPath) {
  JavaVM* running = hj::runningJvm();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(hj::startJvm({.classPath = CAMPAIGN_HOST_JAR}).vm, running);
  const hj::JvmStart other = hj::startJvm({.classPath = "/elsewhere"});
  EXPECT_EQ(other.vm, nullptr);
  EXPECT_EQ(other.error, std::string("the JVM already runs with the class path \"") +
                             CAMPAIGN_HOST_JAR + "\"; a process cannot start another");
}

TEST(Jvm, AnotherThreadIsAttachedOnItsFirstUseAndDetachedWhenItEnds) {
  JNIEnv* main = hj::currentEnv();
  ASSERT_NE(main, nullptr);
  const int before = liveJavaThreads(main);
  JNIEnv* seen = nullptr;
  int during = 0;
  std::thread worker([&] {
    seen = hj::currentEnv();
    if (seen) during = liveJavaThreads(seen);
  });
  // Joining before the last count matters: the detach belongs to the worker's end, so counting
  // earlier could still include it.
  worker.join();
  ASSERT_NE(seen, nullptr);
  EXPECT_NE(seen, main) << "each thread has its own JNI environment";
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(liveJavaThreads(main), before);
}

}  // namespace
