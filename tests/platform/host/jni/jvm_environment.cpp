// Starts the test process's JVM before the first test, with the Java host on its class path
// and every JNI call checked. A process can start only one JVM, so all tests share it; without
// one every test fails here, saying why.
#include <gtest/gtest.h>

#include "platform/host/jni/jvm.h"

namespace {

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const host::jni::JvmStart started = host::jni::startJvm(
        {.classPath = CAMPAIGN_HOST_JAR, .checkJni = true, .extra = {"-Xrs", "-XX:+UseSerialGC"}});
    ASSERT_NE(started.vm, nullptr) << "no JVM for the JNI host tests (class path "
                                   << CAMPAIGN_HOST_JAR << "): " << started.error;
  }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace
