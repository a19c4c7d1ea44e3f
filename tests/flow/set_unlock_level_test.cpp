// The unlock key a finished level writes, on disk as soon as its panel shows.
#include "flow/set_unlock_level.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

using namespace game;

namespace {

// Checks that SetUnlockLevel stores its level number under its level_name key when its object
// becomes active, and that the value reaches the store file at once. Each test runs an engine on a
// preferences file of its own. While that engine is still open, onDisk reads the file through a
// second Prefs, where a missing key gives -1. The panel helper loads a scene with the component on
// a hidden object, which the test then shows or calls directly.
class SetUnlockLevelTest : public ::testing::Test {
 protected:
  SetUnlockLevelTest() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, and the counter keeps fixtures within
    // one process apart.
    file_ =
        std::filesystem::temp_directory_path() /
        ("campaign-unlock-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db");
  }
  ~SetUnlockLevelTest() override {
    std::error_code ec;
    // The store can leave side files next to the main one. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(file_.string() + suffix, ec);
  }
  engine::EngineSettings settings() const {
    engine::EngineSettings s;
    s.prefsPath = file_.string();
    return s;
  }
  // What another process opening the store now would read.
  int onDisk(const std::string& key) const { return engine::Prefs(file_.string()).getInt(key, -1); }

  // A panel holding the component, inactive, as a level scene has it before the level ends.
  SetUnlockLevel& panel(engine::Engine& e, const std::string& key, int value) {
    e.addScene("level", [key, value](engine::Engine& en) {
      engine::Object& p = en.createObject("Cleared");
      // Hidden while the scene is built, so that loading alone writes nothing.
      p.setActive(false);
      SetUnlockLevel& s = p.addComponent<SetUnlockLevel>();
      s.level_name = key;
      s.level = value;
    });
    e.loadSceneNow("level");
    return *e.findByPath("Cleared")->getComponent<SetUnlockLevel>();
  }

  std::filesystem::path file_;
};

TEST_F(SetUnlockLevelTest, WritesAndFlushesEachTimeItsObjectIsShown) {
  engine::Engine e(settings());
  SetUnlockLevel& s = panel(e, "level4", 4);
  EXPECT_FALSE(e.prefs().hasKey("level4"));

  s.object().setActive(true);
  EXPECT_EQ(onDisk("level4"), 4) << "written through before the frame ends";

  // Replaces the 4 so that hiding can be seen to write nothing: the 0 must survive
  // setActive(false).
  e.prefs().setInt("level4", 0);
  s.object().setActive(false);
  EXPECT_EQ(e.prefs().getInt("level4"), 0);
  s.object().setActive(true);
  EXPECT_EQ(onDisk("level4"), 4);
}

TEST_F(SetUnlockLevelTest, AnActiveObjectWritesWhenTheSceneLoads) {
  engine::Engine e(settings());
  e.addScene("level1", [](engine::Engine& en) {
    SetUnlockLevel& s = en.createObject("Cleared").addComponent<SetUnlockLevel>();
    // The object is already active here, so the write has to come after these assignments for
    // level2 to end as 2.
    s.level_name = "level2";
    s.level = 2;
  });
  ASSERT_TRUE(e.loadSceneNow("level1"));
  EXPECT_EQ(onDisk("level2"), 2);
}

TEST_F(SetUnlockLevelTest, SetUnlockLevelWritesTheGivenPair) {
  engine::Engine e(settings());
  SetUnlockLevel& s = panel(e, "level4", 4);
  s.Set_Unlock_Level("UnlockLevel", 7);
  EXPECT_EQ(onDisk("UnlockLevel"), 7);
  // The panel was never shown, so its own pair must not be stored along with the arguments.
  EXPECT_EQ(onDisk("level4"), -1);
}

}  // namespace
