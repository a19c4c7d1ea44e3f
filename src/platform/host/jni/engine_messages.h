#pragma once
// The Java side's way into the game's message queue: the static native method
// `sendMessage(String objectName, String methodName, String argument)` of a Java class, bound
// with RegisterNatives so that it posts into one engine's queue (Engine::postMessage); the
// engine delivers the message on the game thread between frames. The engine bound last
// receives; when its binding goes, the one bound before it receives again.
//
// Any thread may call it (the host reports from threads of its own); the message waits in the
// engine's queue for the game thread's next frame. A call while no engine is bound throws a Java
// IllegalStateException; a null object or method name throws a NullPointerException; a null
// argument arrives empty.
#include <jni.h>

#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace host::jni {

// Binds the method to post into `engine` on behalf of `owner`. Returns
// why it could not (the class or the method is missing), with nothing bound and no exception
// left pending.
std::optional<std::string> bindEngineMessages(JNIEnv* env, engine::Engine& engine,
                                              const void* owner, const std::string& javaClass,
                                              const std::string& method);
// Ends `owner`'s binding.
void unbindEngineMessages(const void* owner);

}  // namespace host::jni
