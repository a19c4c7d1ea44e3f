// The menu music object across scene changes: one lives at a time, it survives the menus and
// level 10, and levels 1 to 9 end it.
#include "flow/music.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

// Each menu scene brings its own music object under a different tag, so a test can tell which copy
// is the one still alive.
class MusicTest : public ::testing::Test {
 protected:
  MusicTest() {
    auto withMusic = [](const char* tag) {
      return [tag](engine::Engine& en) {
        engine::Object& o = en.createObject("Music");
        o.setTag(tag);
        o.addComponent<music>();
      };
    };
    e.addScene("start", withMusic("first"));
    e.addScene("levelselect", withMusic("second"));
    e.addScene("plain", [](engine::Engine&) {});
    for (int n = 1; n <= 10; ++n) e.addScene("level" + std::to_string(n), [](engine::Engine&) {});
  }

  // loadScene takes effect during a later step, unlike loadSceneNow. The second frame leaves room
  // for objects that remove themselves after the change.
  void enter(const std::string& scene) {
    e.loadScene(scene);
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  int musicObjects() const {
    return static_cast<int>(e.findAllWithTag("first").size() + e.findAllWithTag("second").size());
  }

  engine::Engine e;
};

TEST_F(MusicTest, TheFirstSurvivesAndALaterCopyRemovesItself) {
  ASSERT_TRUE(e.loadSceneNow("start"));
  frames(1);
  music* first = music::instance(e).get();
  ASSERT_NE(first, nullptr);
  enter("levelselect");
  EXPECT_EQ(musicObjects(), 1);
  // The later copy must give way without taking over the instance or ending the first.
  EXPECT_EQ(music::instance(e).get(), first);
  EXPECT_EQ(e.findWithTag("first"), &first->object());
  enter("start");
  EXPECT_EQ(musicObjects(), 1);
  EXPECT_EQ(music::instance(e).get(), first);
}

TEST_F(MusicTest, LevelsOneToNineEndItAndLevelTenKeepsIt) {
  for (int n = 1; n <= 10; ++n) {
    // Going back to the menu gives each round a music object: a new one after levels 1 to 9, which
    // ended the last.
    enter("start");
    ASSERT_EQ(musicObjects(), 1);
    enter("level" + std::to_string(n));
    EXPECT_EQ(musicObjects(), n == 10 ? 1 : 0) << "level" << n;
  }
}

TEST_F(MusicTest, AfterItEndedTheNextMenuStartsANewOne) {
  ASSERT_TRUE(e.loadSceneNow("start"));
  frames(1);
  enter("level3");
  // The handle tests false once its object is destroyed, so the next menu's copy finds no live
  // instance and stays.
  EXPECT_FALSE(music::instance(e));
  enter("levelselect");
  ASSERT_TRUE(music::instance(e));
  EXPECT_TRUE(music::instance(e)->object().compareTag("second"));
}

TEST_F(MusicTest, StopedEndsItAnywhere) {
  ASSERT_TRUE(e.loadSceneNow("start"));
  frames(1);
  // This scene has no music object of its own, so the one counted was carried over from "start".
  enter("plain");
  ASSERT_EQ(musicObjects(), 1);
  music::instance(e)->stoped();
  // The object is gone only after a frame has run, not when stoped() returns.
  frames(1);
  EXPECT_EQ(musicObjects(), 0);
}

}  // namespace
