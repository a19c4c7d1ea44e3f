// Pictures follow the live language, but only for the two languages they exist for.
#include "localization/localization_image.h"

#include <gtest/gtest.h>

#include "localization/localization_manager.h"
#include "localization/table_fixture.h"
#include "platform/engine/engine.h"

using namespace game;

namespace {

// Runs an image and its localizing component on a real engine and checks the sprite path after
// language switches. SetUp puts both on one object and gives the component a Chinese and an
// English sprite. setLang goes to the language manager of the same engine, and the component picks
// the change up when frame() steps that engine, so a check of the new picture needs a frame after
// the switch.
class LocalizationImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object& o = e.createObject("Logo");
    image = &o.addComponent<engine::Image>();
    image->sprite.path = "ui/scene-picture";
    localized = &o.addComponent<LocalizationImage>();
    localized->zh.path = "ui/logo-zh";
    localized->en.path = "ui/logo-en";
  }
  void frame() { e.step(1.0f / 60); }
  void setLang(const char* lan) { LocalizationManager::GetInstance(e).setLang(lan); }

  // Declared before the engine because members are built in order: the engine's settings name the
  // folder this fixture creates, and the folder outlives the engine.
  TableFixture fixture{"a=甲=A"};
  engine::Engine e{fixture.settings()};
  engine::Image* image = nullptr;
  LocalizationImage* localized = nullptr;
};

TEST_F(LocalizationImageTest, StartsOnTheLiveLanguageAndSwitchesOnTheNextFrame) {
  frame();
  EXPECT_EQ(localized->key, "zh");
  EXPECT_EQ(image->sprite.path, "ui/logo-zh");

  setLang("en");
  EXPECT_EQ(image->sprite.path, "ui/logo-zh");
  frame();
  EXPECT_EQ(localized->key, "en");
  EXPECT_EQ(image->sprite.path, "ui/logo-en");
}

TEST_F(LocalizationImageTest, AnotherLanguageLeavesThePictureAsItWas) {
  frame();
  setLang("en");
  frame();
  setLang("fr");
  frame();
  EXPECT_EQ(localized->key, "fr");
  EXPECT_EQ(image->sprite.path, "ui/logo-en");
  setLang("zh");
  frame();
  EXPECT_EQ(image->sprite.path, "ui/logo-zh");
}

TEST_F(LocalizationImageTest, AStartInAnotherLanguageKeepsTheScenePicture) {
  setLang("fr");
  // No frame has run in Chinese or English yet, so the path set in SetUp is the one left standing.
  frame();
  EXPECT_EQ(localized->key, "fr");
  EXPECT_EQ(image->sprite.path, "ui/scene-picture");
}

}  // namespace
