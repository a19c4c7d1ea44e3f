// The three reference holders: nothing happens unless something starts DoCheck; then, one
// second of game time later, play stops and the game freezes, with no panel, advert or event.
#include <functional>

#include "level/civillian_controller.h"
#include "level/civillian_controller_level9.h"
#include "level/player_scripts.h"
#include "level_fixture.h"
#include "platform/engine/type_registry.h"

using namespace game;

namespace level_test {
namespace {

struct HolderRow {
  const char* name;
  // Adds the holder to `host` with its gameplay object set to `scripts`.
  std::function<engine::Component&(engine::Object& host, engine::Object& scripts)> add;
};

template <class T>
engine::Component& addHolder(engine::Object& host, engine::Object& scripts) {
  auto& c = host.addComponent<T>();
  c.scripts = &scripts;
  return c;
}

class ReferenceHolders : public LevelFixture, public ::testing::WithParamInterface<HolderRow> {
 protected:
  void SetUp() override {
    loadLevel(9);
    scripts = &object("Scripts");
    holder = &GetParam().add(object("Holder"), *scripts);
  }
  engine::Object* scripts = nullptr;
  engine::Component* holder = nullptr;
};

TEST_P(ReferenceHolders, DoNothingOnTheirOwn) {
  seconds(3);
  EXPECT_TRUE(scripts->activeSelf());
  EXPECT_EQ(e.timeScale(), 1.0f);
}

TEST_P(ReferenceHolders, DoCheckStartedByNameFreezesOneSecondLater) {
  frames(1);
  ASSERT_TRUE(engine::callOperation(*holder, "DoCheck", {}));
  seconds(0.95f);
  EXPECT_TRUE(scripts->activeSelf());
  EXPECT_EQ(e.timeScale(), 1.0f);
  seconds(0.1f);
  EXPECT_FALSE(scripts->activeSelf());
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(count("ad.interstitial"), 0u);
  EXPECT_EQ(count("analytics"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, ReferenceHolders,
    ::testing::Values(HolderRow{"civilliancontroller", addHolder<civilliancontroller>},
                      HolderRow{"civilliancontrollerlevel9", addHolder<civilliancontrollerlevel9>},
                      HolderRow{"playerscripts", addHolder<playerscripts>}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace level_test
