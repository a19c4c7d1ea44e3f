/*
 * Copies standard error into a log file for each run and, separately, leaves a backtrace on a
 * fatal signal. RunLog::open creates the file, prunes older logs and hands the stream to the
 * constructor, which puts a TeeBuffer in std::cerr; the destructor takes it out again. The crash
 * handler works from static buffers that installCrashHandler fills beforehand, and it writes to
 * raw descriptors, so its message bypasses the tee and the log.
 */
#include "run_log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iostream>
#include <vector>

namespace app {
namespace fs = std::filesystem;

namespace {

// Copies everything written to standard error into the log as well.
class TeeBuffer : public std::streambuf {
 public:
  TeeBuffer(std::streambuf* first, std::streambuf* second) : first_(first), second_(second) {}

 protected:
  int overflow(int c) override {
    // An eof argument carries no character to write. Returning eof would report a failure, so
    // not_eof gives another value.
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    first_->sputc(ch);
    second_->sputc(ch);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    first_->sputn(s, n);
    second_->sputn(s, n);
    return n;
  }
  // The single | matters: both buffers are flushed even if the first fails, and -1 from either one
  // keeps the result at -1.
  int sync() override { return first_->pubsync() | second_->pubsync(); }

 private:
  std::streambuf* first_;
  std::streambuf* second_;
};

std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The program's logs, oldest first: their names start with the date and time.
std::vector<fs::path> logsOf(const fs::path& folder, std::string_view program) {
  std::vector<fs::path> logs;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(std::string(program) + "-") && name.ends_with(".log"))
      logs.push_back(entry.path());
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

}  // namespace

RunLog::RunLog(fs::path file, std::ofstream out) : file_(std::move(file)), out_(std::move(out)) {
  stderrBuffer_ = std::cerr.rdbuf();
  // The tee must point at out_'s buffer, not the parameter's: a file stream holds its buffer as a
  // member, so moving the stream does not move that address along.
  tee_ = std::make_unique<TeeBuffer>(stderrBuffer_, out_.rdbuf());
  std::cerr.rdbuf(tee_.get());
}

RunLog::~RunLog() {
  // Done before the members are destroyed, or std::cerr would be left pointing at a dead tee. Each
  // log restores the buffer it found, so overlapping logs must close in reverse order.
  std::cerr.rdbuf(stderrBuffer_);
  out_.flush();
}

std::unique_ptr<RunLog> RunLog::open(const fs::path& folder, std::string_view program, int keep,
                                     std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file =
      folder / (std::string(program) + "-" + stamp() + "-" + std::to_string(::getpid()) + ".log");
  std::ofstream out(file, std::ios::binary);
  if (!out) {
    error = "cannot write the log " + file.string() + (ec ? ": " + ec.message() : "");
    return nullptr;
  }
  std::vector<fs::path> logs = logsOf(folder, program);
  const std::size_t kept = static_cast<std::size_t>(std::max(keep, 1));
  // The new file already exists and counts towards the limit. With three old logs and keep 2 there
  // are four, and indexes 0 and 1 go. Adding on the left avoids an unsigned subtraction that would
  // wrap when there are fewer logs than kept.
  for (std::size_t i = 0; i + kept < logs.size(); ++i) fs::remove(logs[i], ec);
  return std::unique_ptr<RunLog>(new RunLog(file, std::move(out)));
}

void RunLog::write(std::string_view line) {
  out_ << line << '\n';
  // Flushed line by line, because a fatal signal ends the process without running the destructor.
  out_.flush();
}

namespace {

// Filled before any crash: a handler may not allocate.
char crashFile[4096];
char altStack[64 * 1024];  // a stack overflow leaves no stack to report it on

void writeText(int fd, const char* text) {
  const ssize_t ignored = ::write(fd, text, std::strlen(text));
  (void)ignored;
}

void onFatalSignal(int signal) {
  const int fd = ::open(crashFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    writeText(fd, "campaign ");
    writeText(fd, version());
    writeText(fd, " stopped on signal ");
    writeText(fd, sigdescr_np(signal) ? sigdescr_np(signal) : "?");
    writeText(fd, "\nbacktrace:\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
    ::close(fd);
    writeText(STDERR_FILENO, "campaign: crashed; a backtrace is in ");
    writeText(STDERR_FILENO, crashFile);
    writeText(STDERR_FILENO, "\n");
  }
  // SA_RESETHAND put the default action back: the signal ends the process as it would have.
  std::raise(signal);
}

}  // namespace

void installCrashHandler(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const std::string path = file.string();
  std::snprintf(crashFile, sizeof crashFile, "%s", path.c_str());
  // The first backtrace loads the unwinder, which allocates: done now, not while crashing.
  void* warm[1];
  backtrace(warm, 1);
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  // The signal being handled is blocked anyway until its handler returns, so the raise at the
  // handler's end takes effect on return, by then with the default action.
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(signal, &action, nullptr);
}

const char* version() {
  return CAMPAIGN_VERSION;
}

}  // namespace app
