#pragma once
// One engine's message queue as a Java object: an instance of the Java class `EngineMessages`
// holding a handle to this engine, whose sendMessage(object, method, argument) posts into that
// engine's queue (Engine::postMessage) through the class's static native method, bound with
// RegisterNatives. The engine delivers the message on the game thread between frames.
//
// The handle is a number, never a pointer: each binding draws a new one, and the native looks it
// up among the bindings alive. Once a binding ends (its JniHost, and so its engine, is gone), a
// Java object that still holds its handle reaches nothing: the message is dropped with one line
// in the dropped-message log, and no later engine ever receives it.
//
// Any thread may call it (the host reports from threads of its own). A null object or method
// name throws a NullPointerException into Java; a null argument arrives empty.
#include <jni.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace host::jni {

class EngineMessages {
 public:
  // Binds `javaClass`'s native `method` (static, (JLjava/lang/String;Ljava/lang/String;
  // Ljava/lang/String;)V) and makes the Java object for `engine`. When either fails, error()
  // says why, object() is null and no exception is left pending.
  EngineMessages(JNIEnv* env, engine::Engine& engine, const std::string& javaClass,
                 const std::string& method);
  // Ends the binding: the handle is refused from now on, even by a report already under way on
  // another thread, which finishes first.
  ~EngineMessages();
  EngineMessages(const EngineMessages&) = delete;
  EngineMessages& operator=(const EngineMessages&) = delete;

  jobject object() const { return object_; }  // a global reference, or null
  const std::string& error() const { return error_; }

 private:
  std::int64_t handle_ = 0;
  jobject object_ = nullptr;
  std::string error_;
};

// Where a message for a binding that has ended is written; by default the standard error
// stream. The log is called under the bindings' lock, from the reporting thread: it must not make
// or end a binding. Returns the log it replaces.
using DroppedMessageLog = std::function<void(std::string_view line)>;
DroppedMessageLog setDroppedMessageLog(DroppedMessageLog log);

}  // namespace host::jni
