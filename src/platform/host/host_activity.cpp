/*
 * Puts each host call through the same two steps before an implementation sees it: the call goes
 * into the engine's trace, then its signature is compared with the shape the entry point stands
 * for. Only a match reaches the protected invoke method, which does the real work. A mismatch goes
 * to the engine's error log and answers the zero value of the result type, so the trace also holds
 * calls that were refused.
 */
#include "platform/host/host_activity.h"

#include <cstdint>

#include "platform/engine/engine.h"

namespace host {
namespace {

void record(engine::Engine& e, std::string_view method, std::string_view signature) {
  e.trace().emit(host_trace::kCall,
                 {{"method", std::string(method)}, {"signature", std::string(signature)}});
}

void record(engine::Engine& e, std::string_view method, std::string_view signature,
            engine::TraceValue arg) {
  e.trace().emit(host_trace::kCall, {{"method", std::string(method)},
                                     {"signature", std::string(signature)},
                                     {"arg", std::move(arg)}});
}

}  // namespace

std::string noSuchMethodError(std::string_view javaClass, std::string_view method,
                              std::string_view signature) {
  return "java.lang.NoSuchMethodError: no non-static method \"L" + std::string(javaClass) + ";." +
         std::string(method) + std::string(signature) + "\"";
}

void HostActivity::reportJavaError(std::string_view text) const {
  engine_.logError(text);
}

// A signature that does not fit the entry point would make the JNI side read the result as the
// wrong type; it is refused like a method the host lacks.
bool HostActivity::fits(std::string_view method, std::string_view signature,
                        std::string_view shape) const {
  // The whole text has to match: getFoo()Z passed to callInt, whose shape is ()I, is logged as
  // "getFoo()Z called as getFoo()I" behind the exception's name.
  if (signature == shape) return true;
  reportJavaError("java.lang.IllegalArgumentException: " + std::string(method) +
                  std::string(signature) + " called as " + std::string(method) +
                  std::string(shape));
  return false;
}

int HostActivity::callInt(std::string_view method, std::string_view signature) {
  record(engine_, method, signature);
  return fits(method, signature, sig::kInt) ? invokeInt(method, signature) : 0;
}

bool HostActivity::callBool(std::string_view method, std::string_view signature) {
  record(engine_, method, signature);
  // The && keeps invokeBool from running after a mismatch.
  return fits(method, signature, sig::kBool) && invokeBool(method, signature);
}

JavaString HostActivity::callString(std::string_view method, std::string_view signature) {
  record(engine_, method, signature);
  // A refused call answers the same nullopt as a Java null, so the result alone does not tell the
  // two apart; the error log does.
  if (!fits(method, signature, sig::kString)) return std::nullopt;
  return invokeString(method, signature);
}

void HostActivity::callVoid(std::string_view method, std::string_view signature) {
  record(engine_, method, signature);
  if (fits(method, signature, sig::kVoid)) invokeVoid(method, signature);
}

void HostActivity::callVoidInt(std::string_view method, std::string_view signature, int arg) {
  record(engine_, method, signature, std::int64_t{arg});
  if (fits(method, signature, sig::kVoidInt)) invokeVoidInt(method, signature, arg);
}

// A Java null argument is traced without "arg".
void HostActivity::callVoidString(std::string_view method, std::string_view signature,
                                  const JavaString& arg) {
  // An empty string is not null: it takes the first branch and is traced with an empty "arg".
  if (arg)
    record(engine_, method, signature, *arg);
  else
    record(engine_, method, signature);
  if (fits(method, signature, sig::kVoidString)) invokeVoidString(method, signature, arg);
}

}  // namespace host
