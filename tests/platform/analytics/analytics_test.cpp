// The analytics logger: one JSON line and one trace record per event, a file that cannot be
// written reported once, and a disk that does not answer never holding up the caller.
#include "platform/analytics/analytics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace fs = std::filesystem;

namespace {

// Checks that analytics events reach the engine's trace immediately while the file is written in
// the background. logEvent records and queues, and flush() or the logger's destructor gets the
// queued lines written, so tests read the file only after one of the two. Every test works in a
// folder named after the process and the test, which keeps parallel runs apart.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    dir = fs::temp_directory_path() /
          ("campaign-analytics-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The logger appends, so lines left in a folder of the same name would be counted as this
    // test's own.
    fs::remove_all(dir);
  }
  ~AnalyticsTest() override { fs::remove_all(dir); }

  // A line that is not valid JSON makes parse throw and fails the test. A missing file gives an
  // empty list.
  std::vector<nlohmann::json> fileLines(const fs::path& file) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  long errorCount() {
    long n = 0;
    for (const auto& r : e.trace().records())
      if (r.kind == "log" && std::get<std::string>(*r.find("level")) == "error") ++n;
    return n;
  }

  engine::Engine e;
  fs::path dir;
};

TEST_F(AnalyticsTest, EventsGoToTheTraceAtOnceAndToTheFileAsJsonLines) {
  // Neither folder exists at this point, so the logger has to create both of them.
  analytics::Logger log(e, dir / "nested" / "analytics.jsonl");
  log.logEvent("MainMenuDesignEvents", "Level1", ": RateUsClicked");
  // The quotes inside the value must be escaped in the file, or the line would not parse back to
  // the same text.
  log.logEvent("LevelProgression", "Level3", "关卡\"完成\"");
  // Checked before the flush, because the trace must not depend on the file having been written.
  EXPECT_EQ(e.trace().count("analytics"), 2u);
  log.flush();
  auto lines = fileLines(dir / "nested" / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "MainMenuDesignEvents");
  EXPECT_EQ(lines[0]["param"], "Level1");
  EXPECT_EQ(lines[0]["value"], ": RateUsClicked");
  EXPECT_EQ(lines[1]["value"], "关卡\"完成\"");
  EXPECT_EQ(errorCount(), 0);
}

TEST_F(AnalyticsTest, AppendsToWhatAnEarlierRunWrote) {
  const fs::path file = dir / "analytics.jsonl";
  {
    analytics::Logger first(e, file);
    first.logEvent("A", "p", "1");
  }  // the destructor writes what is queued
  analytics::Logger second(e, file);
  second.logEvent("B", "p", "2");
  second.flush();
  auto lines = fileLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["event"], "B");
}

// Past its limit the file is set aside as the one older file kept, so the two stay bounded.
TEST_F(AnalyticsTest, TheFileIsRotatedAtItsLimit) {
  const fs::path file = dir / "analytics.jsonl";
  analytics::Logger log(e, file, 400);
  for (int i = 0; i < 40; ++i) {
    log.logEvent("LevelProgression", "Completed", "Level" + std::to_string(i));
    log.flush();  // one line a batch, so every write meets the check
  }
  const fs::path older = dir / "analytics.1.jsonl";
  ASSERT_TRUE(fs::exists(older));
  EXPECT_LE(fs::file_size(file), 400u);
  EXPECT_LE(fs::file_size(older), 400u);
  EXPECT_EQ(fileLines(file).back()["value"], "Level39");  // the newest event is in the file
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  EXPECT_EQ(errorCount(), 0);
}

TEST_F(AnalyticsTest, AnUnwritableFileIsReportedOnceAndEventsStillReachTheTrace) {
  fs::create_directories(dir);
  // An ordinary file stands where the folder should be, so creating the folder or opening the log
  // below it fails whatever rights the user has.
  std::ofstream(dir / "not-a-folder") << "x";
  analytics::Logger log(e, dir / "not-a-folder" / "analytics.jsonl");
  for (int i = 0; i < 5; ++i) {
    log.logEvent("E", "p", std::to_string(i));
    // Flushing inside the loop gives the writer five separate chances to fail, and still only one
    // error may be logged.
    log.flush();
  }
  EXPECT_EQ(errorCount(), 1);
  EXPECT_EQ(e.trace().count("analytics"), 5u);
}

TEST_F(AnalyticsTest, ADiskThatDoesNotAnswerNeverBlocksTheCaller) {
  fs::create_directories(dir);
  const fs::path fifo = dir / "stuck";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it for writing waits for a reader
  analytics::Logger log(e, fifo);
  // Sending from another thread lets the test put a limit on the wait: a logEvent that blocks
  // shows up as a timeout.
  auto events = std::async(std::launch::async, [&] {
    for (int i = 0; i < 200; ++i) log.logEvent("E", "p", std::to_string(i));
  });
  EXPECT_EQ(events.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  events.wait();
  // Each batch opens the file anew. One reader stays open throughout (a writer of our own keeps
  // it from seeing the end), so no batch ever writes into a pipe whose reader has just gone.
  const int reader = ::open(fifo.c_str(), O_RDONLY);  // lets the writer through
  ASSERT_GE(reader, 0);
  // Opened after the reader, since opening a pipe for writing waits until someone has it open for
  // reading.
  const int keeper = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(keeper, 0);
  std::size_t lines = 0;
  char buffer[4096];
  // One read may return several lines or part of one, so line feeds are counted and not reads.
  // While the keeper is open, an empty pipe makes read wait instead of returning 0.
  while (lines < 200) {
    const ::ssize_t n = ::read(reader, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    lines += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
  }
  ::close(keeper);
  ::close(reader);
  EXPECT_EQ(lines, 200u);
}

TEST_F(AnalyticsTest, WithoutALoggerTheEventStillReachesTheTrace) {
  analytics::logEvent(e, "E", "p", "v");
  ASSERT_EQ(e.trace().count("analytics"), 1u);
  const auto& r = e.trace().records().back();
  EXPECT_EQ(std::get<std::string>(*r.find("event")), "E");
  EXPECT_EQ(std::get<std::string>(*r.find("param")), "p");
  EXPECT_EQ(std::get<std::string>(*r.find("value")), "v");
}

TEST(AnalyticsDefaultFile, FollowsTheUsersStateDirectory) {
  const char* oldXdg = std::getenv("XDG_STATE_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  ::setenv("XDG_STATE_HOME", "/state", 1);
  ::setenv("HOME", "/home/p", 1);
  EXPECT_EQ(analytics::Logger::defaultFile("campaign"),
            fs::path("/state/campaign/analytics.jsonl"));
  ::setenv("XDG_STATE_HOME", "", 1);
  EXPECT_EQ(analytics::Logger::defaultFile("campaign"),
            fs::path("/home/p/.local/state/campaign/analytics.jsonl"));
  if (oldXdg)
    ::setenv("XDG_STATE_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
