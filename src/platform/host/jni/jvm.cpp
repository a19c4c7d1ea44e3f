#include "platform/host/jni/jvm.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace host::jni {
namespace {

struct Running {
  std::mutex mutex;
  JavaVM* vm = nullptr;
  std::string classPath;
};

// The JVM's output hook may run while the JVM starts (inside Running's lock) and from the
// JVM's own threads, so the output has a lock of its own.
struct Output {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::string partial;
};

// Both outlive static destruction: JVM threads may still print while the process exits.
Running& running() {
  static Running* r = new Running;
  return *r;
}
Output& output() {
  static Output* o = new Output;
  return *o;
}

std::string format(const char* fmt, va_list args) {
  va_list again;
  va_copy(again, args);
  char buffer[512];
  const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  std::string text;
  if (n >= static_cast<int>(sizeof buffer)) {
    text.resize(static_cast<std::size_t>(n));
    std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  } else if (n > 0) {
    text.assign(buffer, static_cast<std::size_t>(n));
  }
  va_end(again);
  return text;
}

// Everything the JVM prints itself goes through here ("vfprintf" option): kept by line and
// copied to the standard error stream, never to standard output, which the runner owns.
jint JNICALL capture(FILE* /*stream*/, const char* fmt, va_list args) {
  const std::string text = format(fmt, args);
  std::fputs(text.c_str(), stderr);
  Output& o = output();
  std::lock_guard lock(o.mutex);
  o.partial += text;
  for (auto end = o.partial.find('\n'); end != std::string::npos; end = o.partial.find('\n')) {
    o.lines.push_back(o.partial.substr(0, end));
    o.partial.erase(0, end + 1);
  }
  return static_cast<jint>(text.size());
}

// The JVM's two entry points, looked up when a JVM is first asked for, so that a program able to
// use the Java host starts, and runs every other host, where no Java runtime is installed.
struct JvmLibrary {
  using GetCreated = jint(JNICALL*)(JavaVM**, jsize, jsize*);
  using Create = jint(JNICALL*)(JavaVM**, void**, void*);
  GetCreated getCreated = nullptr;
  Create create = nullptr;
  std::string error;
};

// A JVM already in the process (one that loaded the game) first, then the runtime JAVA_HOME
// names, Debian's default, the JDK the build used, and the loader's own search path.
JvmLibrary openJvmLibrary() {
  JvmLibrary lib;
  void* handle = RTLD_DEFAULT;
  if (!dlsym(handle, "JNI_CreateJavaVM")) {
    std::vector<std::string> places;
    if (const char* home = std::getenv("JAVA_HOME"); home && *home)
      places.push_back(std::string(home) + "/lib/server/libjvm.so");
    places.push_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    places.push_back(CAMPAIGN_JVM_LIBRARY);
    places.push_back("libjvm.so");
    handle = nullptr;
    for (const std::string& place : places)
      if ((handle = dlopen(place.c_str(), RTLD_NOW | RTLD_GLOBAL))) break;
    if (!handle) {
      lib.error =
          "no Java runtime found (looked for libjvm.so under $JAVA_HOME, "
          "/usr/lib/jvm/default-java and " CAMPAIGN_JVM_LIBRARY ")";
      return lib;
    }
  }
  lib.getCreated = reinterpret_cast<JvmLibrary::GetCreated>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
  lib.create = reinterpret_cast<JvmLibrary::Create>(dlsym(handle, "JNI_CreateJavaVM"));
  if (!lib.getCreated || !lib.create) lib.error = "libjvm.so lacks the JNI entry points";
  return lib;
}

// Opened once: a library loaded is never unloaded, and the JVM cannot start twice anyway.
const JvmLibrary& jvmLibrary() {
  static const JvmLibrary* lib = new JvmLibrary(openJvmLibrary());
  return *lib;
}

std::string createError(jint rc) {
  std::string why = rc == JNI_ENOMEM     ? "not enough memory"
                    : rc == JNI_EINVAL   ? "an invalid option"
                    : rc == JNI_EEXIST   ? "a JVM already exists"
                    : rc == JNI_EVERSION ? "an unsupported JNI version"
                                         : "error " + std::to_string(rc);
  std::string text = "the JVM did not start: " + why;
  for (const std::string& line : jvmOutput()) text += "\n  " + line;
  return text;
}

}  // namespace

JvmStart startJvm(const JvmOptions& options) {
  Running& r = running();
  std::lock_guard lock(r.mutex);
  if (r.vm) {
    if (options.classPath == r.classPath) return {r.vm, {}};
    return {nullptr, "the JVM already runs with the class path \"" + r.classPath +
                         "\"; a process cannot start another"};
  }
  // A JVM this process did not start here (one that loaded the game, as on a phone) is used as
  // it is, with whatever class path it has.
  const JvmLibrary& lib = jvmLibrary();
  if (!lib.error.empty()) return {nullptr, "the JVM did not start: " + lib.error};
  JavaVM* existing = nullptr;
  jsize count = 0;
  if (lib.getCreated(&existing, 1, &count) == JNI_OK && count > 0) {
    r.vm = existing;
    r.classPath = options.classPath;
    return {existing, {}};
  }
  std::vector<std::string> words{"-Djava.class.path=" + options.classPath};
  if (options.checkJni) words.emplace_back("-Xcheck:jni");
  words.insert(words.end(), options.extra.begin(), options.extra.end());
  std::vector<JavaVMOption> list;
  for (std::string& w : words) list.push_back({w.data(), nullptr});
  list.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&capture)});
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(list.size());
  args.options = list.data();
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  const jint rc = lib.create(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) return {nullptr, createError(rc)};
  r.vm = vm;
  r.classPath = options.classPath;
  return {vm, {}};
}

JavaVM* runningJvm() {
  Running& r = running();
  std::lock_guard lock(r.mutex);
  return r.vm;
}

namespace {

// Detaches, when its thread ends, a thread that currentEnv() attached: the JVM keeps a record
// of every attached thread until it is detached.
struct Attachment {
  JavaVM* vm = nullptr;
  ~Attachment() {
    if (vm) vm->DetachCurrentThread();
  }
};

}  // namespace

JNIEnv* currentEnv() {
  JavaVM* vm = runningJvm();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_OK) return env;
  if (rc != JNI_EDETACHED ||
      vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    return nullptr;
  thread_local Attachment attachment;
  attachment.vm = vm;
  return env;
}

std::vector<std::string> jvmOutput() {
  Output& o = output();
  std::lock_guard lock(o.mutex);
  return o.lines;
}

void clearJvmOutput() {
  Output& o = output();
  std::lock_guard lock(o.mutex);
  o.lines.clear();
  o.partial.clear();
}

}  // namespace host::jni

#if defined(__SANITIZE_ADDRESS__)
// Under LeakSanitizer: the JVM and the JDK's native libraries allocate for the JVM's whole life,
// and the JVM is never destroyed, so their allocations are not leaks. A leak whose stack passes
// through none of these libraries is still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n"
         "leak:libjava.so\n"
         "leak:libzip.so\n"
         "leak:libz.so\n"
         "leak:libjimage.so\n"
         "leak:libnio.so\n"
         "leak:libnet.so\n";
}
#endif
