// The store's writer thread against a frame thread that keeps writing: built into the
// ThreadSanitizer program as well.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/prefs.h"

namespace engine {
namespace {

using Entries = std::vector<std::pair<std::string, PrefValue>>;

class PrefsWriterTest : public ::testing::Test {
 protected:
  PrefsWriterTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs_writer_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path = (dir_ / "prefs.db").string();
  }
  ~PrefsWriterTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Frames of random writes, deletes and the odd erase, each frame ended without waiting.
  void playFrames(Prefs& prefs, int frames, std::mt19937& rng) {
    std::uniform_int_distribution<int> key(0, 15), op(0, 40), value(-1000, 1000);
    for (int frame = 0; frame < frames; ++frame) {
      for (int w = op(rng) % 4; w >= 0; --w) {
        const std::string k = "k" + std::to_string(key(rng));
        const int o = op(rng);
        if (o == 0)
          prefs.deleteAll();
        else if (o < 6)
          prefs.deleteKey(k);
        else if (o < 20)
          prefs.setString(k, std::to_string(value(rng)));
        else
          prefs.setInt(k, value(rng));
      }
      const Entries seen = prefs.entries();
      prefs.endOfFrame();
      ASSERT_EQ(prefs.entries(), seen) << "frame " << frame << ": reads see the latest writes";
    }
  }

  std::string path;

 private:
  std::filesystem::path dir_;
};

TEST_F(PrefsWriterTest, TheFileEndsUpHoldingWhatTheFramesWrote) {
  std::mt19937 rng(7);
  Prefs prefs(path);
  playFrames(prefs, 400, rng);
  ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  EXPECT_FALSE(prefs.hasPendingChanges());
  EXPECT_EQ(Prefs::readFile(path), prefs.entries());
}

// Commits fail while another connection holds the file; frames keep writing meanwhile, and the
// failed batches come back under the newer changes rather than over them.
TEST_F(PrefsWriterTest, FailedBatchesAreRetriedUnderLaterWrites) {
  std::mt19937 rng(11);
  Prefs prefs(path);
  playFrames(prefs, 50, rng);
  ASSERT_TRUE(prefs.flush());
  sqlite3* lock = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &lock), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  playFrames(prefs, 200, rng);
  prefs.waitForWriter();
  EXPECT_TRUE(prefs.hasPendingChanges());
  EXPECT_FALSE(prefs.lastError().empty());
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
  playFrames(prefs, 50, rng);
  ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  EXPECT_EQ(Prefs::readFile(path), prefs.entries());
}

TEST_F(PrefsWriterTest, ClosingDrainsWhatTheWriterStillHas) {
  std::mt19937 rng(3);
  Entries last;
  {
    Prefs prefs(path);
    playFrames(prefs, 100, rng);
    prefs.setInt("final", 1);
    prefs.endOfFrame();
    last = prefs.entries();
  }
  EXPECT_EQ(Prefs::readFile(path), last);
}

}  // namespace
}  // namespace engine
