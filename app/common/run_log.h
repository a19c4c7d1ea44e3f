#pragma once
// This run's log, kept in the state folder beside the last few runs' logs, so what a player saw
// scroll by on a terminal (or never saw, started from a menu) can go with a bug report. While it
// is open, everything written to standard error is copied into it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace app {

class RunLog {
 public:
  // Opens `folder`/<program>-<date>-<time>-<pid>.log (creating the folder) and deletes this
  // program's oldest logs beyond `keep`. Nothing, with `error` set, when the file cannot be made.
  static std::unique_ptr<RunLog> open(const std::filesystem::path& folder, std::string_view program,
                                      int keep, std::string& error);
  ~RunLog();  // gives standard error its own buffer back
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // A line for the log alone (the game's info lines, too many for a terminal).
  void write(std::string_view line);
  const std::filesystem::path& file() const { return file_; }

 private:
  RunLog(std::filesystem::path file, std::ofstream out);

  std::filesystem::path file_;
  std::ofstream out_;
  std::unique_ptr<std::streambuf> tee_;
  std::streambuf* stderrBuffer_ = nullptr;
};

// Writes a backtrace to `file` on a fatal signal (a crash, an abort), says on standard error
// where it is, then lets the signal end the process as it would have. The path is fixed here
// because nothing may be allocated once the process is crashing.
void installCrashHandler(const std::filesystem::path& file);

// The version the build was made as ("1.0.0").
const char* version();

}  // namespace app
