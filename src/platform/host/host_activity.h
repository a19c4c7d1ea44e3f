#pragma once
// The host activity as the game reaches it: the Android activity that provides the services of
// the distribution channel (channel name, reward switch, age rating, rewarded videos, tips, exit
// flow, pages, native icon) and is told which screen the game shows. The game calls its
// instance methods by name with their Java type signatures, synchronously, on the main thread.
// The host answers a finished rewarded video later, as an engine message ("RewardSuccess" to a
// named object) that the engine queues and delivers between frames.
//
// Every call goes through the public entry points below, which put it into the engine trace as
// "host.call" {method, signature, arg?} and then hand it to the implementation. Implementations
// (ScriptedHost for tests, the runner and the desktop; the JNI one on a phone) promise:
//  - the activity and the method are looked up afresh at every call; nothing is cached;
//  - a missing method, a method whose signature differs, or an exception thrown by the host is
//    reported once per call in the engine's error log, worded as the Java bridge words it
//    (javaError below), and the call then answers its type's zero value (0, false, null);
//    nothing throws, nothing crashes;
//  - the signature passed fits the entry point (callInt takes "()I", …; see `sig`); a call
//    whose signature does not fit is reported the same way and not made.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace host {

// A Java string as it crosses the bridge: nullopt is a Java null.
using JavaString = std::optional<std::string>;

// Trace kinds written by the entry points, named once here.
namespace host_trace {
inline constexpr std::string_view kCall = "host.call";  // {method, signature, arg?}
}  // namespace host_trace

// Java type signatures of the call shapes the game uses.
namespace sig {
inline constexpr std::string_view kInt = "()I";
inline constexpr std::string_view kBool = "()Z";
inline constexpr std::string_view kString = "()Ljava/lang/String;";
inline constexpr std::string_view kVoid = "()V";
inline constexpr std::string_view kVoidInt = "(I)V";
inline constexpr std::string_view kVoidString = "(Ljava/lang/String;)V";
}  // namespace sig

class HostActivity {
 public:
  explicit HostActivity(engine::Engine& engine) : engine_(engine) {}
  virtual ~HostActivity() = default;
  HostActivity(const HostActivity&) = delete;
  HostActivity& operator=(const HostActivity&) = delete;

  int callInt(std::string_view method, std::string_view signature);
  bool callBool(std::string_view method, std::string_view signature);
  JavaString callString(std::string_view method, std::string_view signature);
  void callVoid(std::string_view method, std::string_view signature);
  void callVoidInt(std::string_view method, std::string_view signature, int arg);
  void callVoidString(std::string_view method, std::string_view signature, const JavaString& arg);

  engine::Engine& engine() const { return engine_; }

 protected:
  // The implementation's side of each call; the entry points have traced it and checked that
  // the signature fits the shape.
  virtual int invokeInt(std::string_view method, std::string_view signature) = 0;
  virtual bool invokeBool(std::string_view method, std::string_view signature) = 0;
  virtual JavaString invokeString(std::string_view method, std::string_view signature) = 0;
  virtual void invokeVoid(std::string_view method, std::string_view signature) = 0;
  virtual void invokeVoidInt(std::string_view method, std::string_view signature, int arg) = 0;
  virtual void invokeVoidString(std::string_view method, std::string_view signature,
                                const JavaString& arg) = 0;

  // Writes a Java exception's text to the engine's error log.
  void reportJavaError(std::string_view text) const;

 private:
  bool fits(std::string_view method, std::string_view signature, std::string_view shape) const;
  engine::Engine& engine_;
};

// "java.lang.NoSuchMethodError: no non-static method \"Lcom/x/Host;.getFoo()I\"": what the Java
// bridge reports for an instance method that the class (slash-separated, e.g. "com/x/Host")
// does not have with that signature.
std::string noSuchMethodError(std::string_view javaClass, std::string_view method,
                              std::string_view signature);

}  // namespace host
