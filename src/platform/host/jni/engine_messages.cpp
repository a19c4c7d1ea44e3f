/*
 * Routes a native call made by Java into the message queue of one engine. Binding registers the
 * function with the Java class and pushes the engine on a process-wide stack, whose last entry
 * receives. Unbinding only removes the entry; the Java method stays registered and throws once the
 * stack is empty.
 */
#include "platform/host/jni/engine_messages.h"

#include <mutex>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/jni/java_string.h"
#include "platform/host/jni/jni_support.h"

namespace host::jni {
namespace {

// The engine is borrowed, so it has to outlive its binding. The owner pointer is only a key to
// find the entry again.
struct Binding {
  engine::Engine* engine;
  const void* owner;
};

// The bindings in force, the latest last: it receives. When it goes, the one before it
// receives again.
struct Bindings {
  std::mutex mutex;
  std::vector<Binding> stack;
};

Bindings& bindings() {
  static Bindings b;
  return b;
}

// The exception reaches Java once the native method returns. If FindClass fails, it leaves an
// exception of its own pending instead.
void throwJava(JNIEnv* env, const char* exceptionClass, const char* message) {
  if (jclass cls = env->FindClass(exceptionClass)) {
    env->ThrowNew(cls, message);
    env->DeleteLocalRef(cls);
  }
}

void JNICALL sendMessage(JNIEnv* env, jclass, jstring objectName, jstring methodName,
                         jstring argument) {
  const auto object = readJavaString(env, objectName);
  const auto method = readJavaString(env, methodName);
  const auto arg = readJavaString(env, argument);
  if (!object || !method)
    return throwJava(env, "java/lang/NullPointerException",
                     "sendMessage: the object name and the method name must not be null");
  Bindings& b = bindings();
  // Held through postMessage, so an unbind on another thread waits for a post in progress and the
  // engine is not used through that binding afterwards.
  std::lock_guard lock(b.mutex);
  if (b.stack.empty())
    return throwJava(env, "java/lang/IllegalStateException",
                     "sendMessage: no game engine receives messages");
  // Any thread may report: the engine's queue hands the message to the game's thread.
  b.stack.back().engine->postMessage(*object, *method, arg.value_or(std::string()));
}

}  // namespace

std::optional<std::string> bindEngineMessages(JNIEnv* env, engine::Engine& engine,
                                              const void* owner, const std::string& javaClass,
                                              const std::string& method) {
  LocalFrame frame(env, 4);
  jclass cls = env->FindClass(javaClass.c_str());
  if (!cls) return takeJavaException(env).value_or("no class " + javaClass);
  char signature[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
  const JNINativeMethod native{const_cast<char*>(method.c_str()), signature,
                               reinterpret_cast<void*>(&sendMessage)};
  if (env->RegisterNatives(cls, &native, 1) != JNI_OK)
    return takeJavaException(env).value_or("cannot bind " + javaClass + "." + method);
  Bindings& b = bindings();
  std::lock_guard lock(b.mutex);
  // An owner that binds again loses its old entry first, so it has one at most and becomes the
  // receiver.
  std::erase_if(b.stack, [owner](const Binding& x) { return x.owner == owner; });
  b.stack.push_back({&engine, owner});
  return std::nullopt;
}

void unbindEngineMessages(const void* owner) {
  Bindings& b = bindings();
  std::lock_guard lock(b.mutex);
  std::erase_if(b.stack, [owner](const Binding& x) { return x.owner == owner; });
}

}  // namespace host::jni
