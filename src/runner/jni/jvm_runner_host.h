#pragma once
// The headless runner's Java host: `campaign-run --host jvm --classpath PATH` plays a scenario
// against the Java host activity of app/host-java through the JNI host, in place of the
// scripted host. The scenario's `host ...` commands drive it as they drive the scripted one:
// the answers and the reward object go to the Java host's setters; `host grant` has the Java
// host report a watched video, which it does by calling back into the game's message queue;
// `host video grant S` has the runner ask for that report S seconds of real time after each
// request. `host remove` and `host method` cannot change a compiled class and are refused.
#include <optional>
#include <string>

namespace host::jni {

// Starts the JVM on `classPath` and has every engine the runner builds use the Java host.
// Returns why it could not.
std::optional<std::string> useJvmHostInRunner(const std::string& classPath);

}  // namespace host::jni
