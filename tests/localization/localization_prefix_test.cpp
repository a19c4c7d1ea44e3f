// HUD readouts put the live language's text before their number, and follow a switch.
#include "localization/localization_prefix.h"

#include <gtest/gtest.h>

#include "localization/localization_manager.h"
#include "localization/table_fixture.h"
#include "platform/character_kit/hud_readout.h"
#include "platform/engine/engine.h"

using namespace game;

namespace {

// The tests build an engine over a temporary content folder holding one table, put a
// LocalizationPrefix beside other components on an object, step frames and read the result back.
// Nothing picks a language beforehand, so the first expected strings rest on the table's Chinese
// column being the one in force at the start, and only the switching test calls setLang.
class LocalizationPrefixTest : public ::testing::Test {
 protected:
  engine::Text& readout(const std::string& key, float value) {
    engine::Object& o = e.createObject("Readout " + key);
    engine::Text& t = o.addComponent<engine::Text>();
    o.addComponent<kit::HudReadout>().value = value;
    o.addComponent<LocalizationPrefix>().key = key;
    return t;
  }
  void frame() { e.step(1.0f / 60); }

  // Must stay declared ahead of the engine: members are built in this order, so the table is on
  // disk before settings() passes its folder on, and they are destroyed in reverse.
  TableFixture fixture{"health=生命=Health\nammo=弹药=Ammo"};
  engine::Engine e{fixture.settings()};
};

TEST_F(LocalizationPrefixTest, TheNumberFollowsTheLanguagesTextFromTheNextFrame) {
  engine::Text& health = readout("health", 100);
  engine::Text& ammo = readout("ammo", 12);
  frame();
  EXPECT_EQ(health.text, "生命 100");
  EXPECT_EQ(ammo.text, "弹药 12");

  LocalizationManager::GetInstance(e).setLang("en");
  frame();
  EXPECT_EQ(health.text, "Health 100");
  EXPECT_EQ(ammo.text, "Ammo 12");
}

TEST_F(LocalizationPrefixTest, AKeyTheTableLacksShowsTheBareNumber) {
  engine::Text& t = readout("stamina", 40);
  frame();
  EXPECT_EQ(t.text, "40");
}

TEST_F(LocalizationPrefixTest, TheSeparatorStandsBetweenTextAndNumber) {
  engine::Object& o = e.createObject("Readout");
  engine::Text& t = o.addComponent<engine::Text>();
  o.addComponent<kit::HudReadout>().value = 7;
  LocalizationPrefix& p = o.addComponent<LocalizationPrefix>();
  p.key = "ammo";
  p.separator = ": ";
  frame();
  EXPECT_EQ(t.text, "弹药: 7");
}

TEST_F(LocalizationPrefixTest, WithoutAReadoutItSaysSoAndDoesNothing) {
  engine::Object& o = e.createObject("Bare");
  o.addComponent<LocalizationPrefix>().key = "health";
  frame();
  frame();
  // Two frames yet one line: the complaint is made once, not per frame. ASSERT also keeps front()
  // off an empty log.
  ASSERT_EQ(e.logLines().size(), 1u);
  EXPECT_NE(e.logLines().front().find("LocalizationPrefix on Bare: no HudReadout"),
            std::string::npos);
}

}  // namespace
