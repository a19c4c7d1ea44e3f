/*
 * Exercises RunLog and the crash handler on real files in scratch folders named after the process
 * id. The log test seeds old logs, opens a new one inside a block and reads the file back once the
 * block has closed it. The crash test lets a child process abort and then inspects the backtrace
 * file it left.
 */
#include "run_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path scratch(const char* name) {
  fs::path p = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  return p;
}

std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(RunLog, CopiesStandardErrorAndKeepsTheLastRuns) {
  const fs::path folder = scratch("run-log");
  fs::create_directories(folder);
  // These stand for earlier runs. Pruning goes by name, so they must sort before the time stamp of
  // the log opened below.
  for (const char* old : {"campaign-20260101-000000-1.log", "campaign-20260102-000000-1.log",
                          "campaign-20260103-000000-1.log", "other-20200101-000000-1.log"})
    std::ofstream(folder / old) << "old\n";
  std::string error;
  fs::path file;
  {
    auto log = app::RunLog::open(folder, "campaign", 2, error);
    ASSERT_TRUE(log) << error;
    file = log->file();
    std::cerr << "warning: seen on the terminal too" << std::endl;
    log->write("info: only in the log");
  }
  // The block has destroyed the log, so this line must reach only the restored buffer.
  std::cerr << "after the log closed" << std::endl;
  const std::string text = read(file);
  EXPECT_NE(text.find("warning: seen on the terminal too\n"), std::string::npos);
  EXPECT_NE(text.find("info: only in the log\n"), std::string::npos);
  EXPECT_EQ(text.find("after the log closed"), std::string::npos);
  // Two of this program's logs are kept, the new one among them; another program's stays.
  EXPECT_FALSE(fs::exists(folder / "campaign-20260101-000000-1.log"));
  EXPECT_FALSE(fs::exists(folder / "campaign-20260102-000000-1.log"));
  EXPECT_TRUE(fs::exists(folder / "campaign-20260103-000000-1.log"));
  EXPECT_TRUE(fs::exists(folder / "other-20200101-000000-1.log"));
  fs::remove_all(folder);
}

TEST(RunLog, UnwritableFolderIsReported) {
  std::string error;
  // The proc file system does not let folders be created in it, so this fails even for root.
  EXPECT_FALSE(app::RunLog::open("/proc/no-such-folder", "campaign", 3, error));
  EXPECT_NE(error.find("/proc/no-such-folder"), std::string::npos);
}

// A crash leaves a backtrace where the handler was told, and the process still dies of it.
TEST(CrashHandlerDeathTest, AbortLeavesABacktraceFile) {
  // scratch only clears the path; installCrashHandler has to create the folder.
  const fs::path file = scratch("crash") / "crash.txt";
  EXPECT_DEATH(
      {
        app::installCrashHandler(file);
        std::abort();
      },
      "a backtrace is in .*crash.txt");
  const std::string text = read(file);
  EXPECT_NE(text.find("stopped on signal Aborted"), std::string::npos) << text;
  EXPECT_NE(text.find("backtrace:\n"), std::string::npos);
  // The heading takes two line ends, so more than three means at least two stack frames were
  // written.
  EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 3);
  fs::remove_all(file.parent_path());
}
