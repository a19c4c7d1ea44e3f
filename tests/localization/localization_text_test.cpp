// Labels follow the live language from the frame after a switch.
#include "localization/localization_text.h"

#include <gtest/gtest.h>

#include "localization/localization_manager.h"
#include "localization/table_fixture.h"
#include "platform/engine/engine.h"

using namespace game;

namespace {

// Checks labels whose text is looked up by key in the live language. label() builds an object with
// a text and its localizing component, and frame() steps the engine, which is when the component
// writes the text. Language changes go through the manager of the same engine, so all labels of a
// test share one language.
class LocalizationTextTest : public ::testing::Test {
 protected:
  engine::Text& label(const std::string& key, const std::string& initial = "scene text") {
    engine::Object& o = e.createObject("Label " + key);
    engine::Text& t = o.addComponent<engine::Text>();
    t.text = initial;
    o.addComponent<LocalizationText>().key = key;
    return t;
  }
  void frame() { e.step(1.0f / 60); }

  // The third line has a single blank as its key, the entry that a component with an untouched key
  // finds.
  TableFixture fixture{"play=开始=Play\nback=返回=Back\n =空白=Blank"};
  engine::Engine e{fixture.settings()};
};

TEST_F(LocalizationTextTest, SwitchingLanguageChangesEveryLabelOnTheNextFrame) {
  engine::Text& play = label("play");
  engine::Text& back = label("back");
  frame();
  EXPECT_EQ(play.text, "开始");
  EXPECT_EQ(back.text, "返回");

  LocalizationManager::GetInstance(e).setLang("en");
  EXPECT_EQ(play.text, "开始");  // nothing changes before the frame runs
  frame();
  EXPECT_EQ(play.text, "Play");
  EXPECT_EQ(back.text, "Back");
}

TEST_F(LocalizationTextTest, AMissingKeyGivesAnEmptyLabelFrameAfterFrame) {
  engine::Text& missing = label("nosuchkey");
  frame();
  EXPECT_EQ(missing.text, "");
  // Overwriting the text between two frames shows that the component writes it on every frame and
  // not just after a switch.
  missing.text = "written by someone else";
  frame();
  EXPECT_EQ(missing.text, "");
}

TEST_F(LocalizationTextTest, TheDefaultKeyIsOneBlank) {
  engine::Object& o = e.createObject("Default");
  engine::Text& t = o.addComponent<engine::Text>();
  EXPECT_EQ(o.addComponent<LocalizationText>().key, " ");
  frame();
  EXPECT_EQ(t.text, "空白");
}

TEST_F(LocalizationTextTest, AnUnknownLanguageShowsTheEnglishTexts) {
  engine::Text& play = label("play");
  frame();
  LocalizationManager::GetInstance(e).setLang("fr");
  frame();
  EXPECT_EQ(play.text, "Play");
}

TEST_F(LocalizationTextTest, ALabelStartingAfterASwitchShowsTheNewLanguageAtOnce) {
  // The switch comes before the label exists, so its first frame must read the current language
  // without having seen a change.
  LocalizationManager::GetInstance(e).setLang("en");
  engine::Text& back = label("back");
  frame();
  EXPECT_EQ(back.text, "Back");
}

}  // namespace
