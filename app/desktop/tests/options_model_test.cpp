/*
 * Drives the options model with the steps a player's input makes (moving, stepping, activating,
 * clicking, pressing keys), then reads back its page, focus, settings and item texts. The
 * fixture's helpers find rows by label on the page now open, so a test must open the right page
 * first and use labels in the language then shown. The later tests cover key capture, and the last
 * lays the model out on a canvas to check scrolling and hit areas.
 */
#include "options_model.h"

#include <gtest/gtest.h>

#include "options_view.h"

namespace desktop {
namespace {

class OptionsModelTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so settings changed in one never reach another.
  // The larger size is listed first, yet stepping right must go up in size.
  OptionsModel model{DesktopSettings{}, {{1920, 1080}, {1280, 720}}};

  // The index of the item with this label on the current page.
  int find(const std::string& label) const {
    const auto& items = model.items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].label == label) return static_cast<int>(i);
    // A non-fatal failure, since a fatal one cannot be used in a function that returns a value.
    ADD_FAILURE() << "no item " << label;
    return -1;
  }
  void focusOn(const std::string& label) {
    const int target = find(label);
    // Moving down wraps at the end, so rows above the focus are reached too. The guard ends the
    // walk after 100 steps when the label is missing (target -1) or its row never takes the focus.
    for (int guard = 0; model.focus() != target && guard < 100; ++guard) model.down();
    ASSERT_EQ(model.focus(), target);
  }
  void openPage(const std::string& link) {
    model.open();
    focusOn(link);
    model.activate();
  }
  // Looks the row up anew at each call, so a value read after a step is the one now shown.
  const OptionItem& item(const std::string& label) const {
    return model.items()[static_cast<std::size_t>(find(label))];
  }
};

TEST_F(OptionsModelTest, PagesOpenAndBackReturnsToWhereThePlayerWas) {
  model.open();
  EXPECT_TRUE(model.isOpen());
  EXPECT_EQ(model.title(), "选项");
  model.up();  // wraps to the last item
  EXPECT_EQ(model.items()[static_cast<std::size_t>(model.focus())].label, "返回");
  model.down();
  EXPECT_EQ(model.focus(), 0);
  focusOn("声音");
  model.activate();
  EXPECT_EQ(model.page(), OptionsPage::Sound);
  model.back();
  EXPECT_EQ(model.page(), OptionsPage::Main);
  EXPECT_EQ(model.focus(), find("声音"));
  model.back();
  EXPECT_FALSE(model.isOpen());
}

TEST_F(OptionsModelTest, SlidersStepOnTheirGridAndStopAtTheEnds) {
  openPage("声音");
  focusOn("主音量");
  EXPECT_EQ(item("主音量").value, "100%");
  model.right();
  EXPECT_FALSE(model.takeChanged());  // already at the top
  model.left();
  EXPECT_TRUE(model.takeChanged());
  EXPECT_FLOAT_EQ(model.settings().sound.master, 0.95f);
  EXPECT_EQ(item("主音量").value, "95%");
  // From 0.95 in steps of 0.05, 19 presses reach 0 and the other 21 must stay there. The
  // comparison is exact, so no rounding remainder may be left.
  for (int i = 0; i < 40; ++i) model.left();
  EXPECT_EQ(model.settings().sound.master, 0);
}

TEST_F(OptionsModelTest, ChoicesAndTogglesCycle) {
  openPage("画面");
  focusOn("分辨率");
  EXPECT_EQ(item("分辨率").value, "1280 × 720");
  model.right();  // right steps up
  EXPECT_EQ(model.settings().video.width, 1920);
  model.right();  // past the largest, round to the smallest
  EXPECT_EQ(model.settings().video.width, 1280);
  model.left();
  EXPECT_EQ(model.settings().video.width, 1920);
  focusOn("显示模式");
  std::vector<std::string> modes;
  for (int i = 0; i < 3; ++i) {
    model.right();
    modes.push_back(item("显示模式").value);
  }
  EXPECT_EQ(modes, (std::vector<std::string>{"全屏", "无边框全屏", "窗口"}));
  // One step back from the windowed mode is borderless full screen, which sets both flags.
  model.left();
  EXPECT_TRUE(model.settings().video.fullscreen);
  EXPECT_TRUE(model.settings().video.borderless);
  focusOn("渲染比例");
  EXPECT_EQ(item("渲染比例").value, "自动");
  // Automatic is stored as 0 and sits just below the smallest real scale, so one step right gives
  // 0.5 and one left returns to 0.
  model.right();
  EXPECT_FLOAT_EQ(model.settings().video.renderScale, 0.5f);
  model.left();
  EXPECT_EQ(model.settings().video.renderScale, 0);
  focusOn("垂直同步");
  model.activate();
  EXPECT_FALSE(model.settings().video.vsync);
  EXPECT_EQ(item("垂直同步").value, "关");
  // The sound link is on the main page, and focusOn searches only the current one.
  model.back();
  focusOn("声音");
  model.activate();
  focusOn("耳机环绕声 (HRTF)");
  std::vector<std::string> hrtf;
  for (int i = 0; i < 3; ++i) {
    model.right();
    hrtf.push_back(item("耳机环绕声 (HRTF)").value);
  }
  EXPECT_EQ(hrtf, (std::vector<std::string>{"开", "关", "自动"}));
  model.left();
  EXPECT_EQ(model.settings().hrtf, HrtfMode::Off);
}

// Whatever the screens can set, the next start accepts: every slider at both its ends, written
// as the settings file is and read back, with no problem reported and the value kept.
TEST_F(OptionsModelTest, EverySlidersEndsLoadOnTheNextStart) {
  for (const char* page : {"画面", "声音", "键鼠操作", "手柄"}) {
    for (const int way : {-1, 1}) {
      openPage(page);
      for (std::size_t i = 0; i < model.items().size(); ++i) {
        if (model.items()[i].kind != ItemKind::Slider) continue;
        focusOn(model.items()[i].label);
        // More steps than a slider needs: the master volume takes 20 from end to end. Surplus ones
        // do nothing, as sliders stop rather than wrap.
        for (int k = 0; k < 200; ++k) way < 0 ? model.left() : model.right();
      }
      nlohmann::json j = nlohmann::json::object();
      settingsToJson(model.settings(), j);
      std::vector<std::string> problems;
      // Passing through text also tests how the numbers are printed and parsed. The comparison
      // below covers the whole settings, not just this page's sliders.
      const DesktopSettings back = settingsFromJson(nlohmann::json::parse(j.dump()), problems);
      std::string all;
      for (const std::string& m : problems) all += m + "\n";
      EXPECT_TRUE(problems.empty()) << page << (way < 0 ? " lowest" : " highest") << ":\n" << all;
      EXPECT_TRUE(back == model.settings()) << page;
      model.close();
    }
  }
}

TEST_F(OptionsModelTest, LanguageSwitchesTheScreensOwnText) {
  model.open();
  focusOn("语言");
  model.activate();
  EXPECT_EQ(model.settings().language, Language::English);
  EXPECT_EQ(model.title(), "Options");
  // The labels have changed language as well, so the row must now be looked up by its English one.
  EXPECT_EQ(item("Language").value, "English");
}

TEST_F(OptionsModelTest, RebindingCapturesAKeyForTheSlotInFocus) {
  openPage("键鼠操作");
  focusOn("开火");
  EXPECT_EQ(item("开火").value, "F");
  model.activate();
  EXPECT_TRUE(model.capturing());
  model.down();  // no moving away while waiting for the key
  EXPECT_EQ(model.focus(), find("开火"));
  model.keyPressed(SDL_SCANCODE_G);
  EXPECT_FALSE(model.capturing());
  EXPECT_EQ(item("开火").value, "G");
  EXPECT_EQ(model.settings().controls.keys[static_cast<int>(Action::Fire)][0], SDL_SCANCODE_G);

  model.right();  // the second slot
  model.activate();
  model.keyPressed(SDL_SCANCODE_H);
  EXPECT_EQ(item("开火").second, "H");
  // The focus stays on the second slot after a capture, so activating again waits for that same
  // slot. Backspace then empties it, while Escape leaves it as it was; neither is bound as a key.
  model.activate();
  model.keyPressed(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(item("开火").second, "");
  model.activate();
  model.keyPressed(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(item("开火").second, "");
  EXPECT_EQ(item("开火").value, "G");
}

TEST_F(OptionsModelTest, AKeyDoingTwoThingsShowsOnBothUntilReset) {
  openPage("键鼠操作");
  focusOn("跳跃");
  model.activate();
  // W already moves forward. Binding it to another action takes it from neither: both rows are
  // marked instead.
  model.keyPressed(SDL_SCANCODE_W);
  EXPECT_TRUE(item("跳跃").conflict);
  EXPECT_TRUE(item("前进").conflict);
  EXPECT_FALSE(item("开火").conflict);
  focusOn("恢复默认按键");
  model.activate();
  EXPECT_FALSE(item("跳跃").conflict);
  EXPECT_EQ(item("跳跃").value, "空格");
  EXPECT_EQ(model.settings().controls.keys, defaultKeyBindings());
}

// A mouse-only player binds by clicking: the click is the button bound. The wheel binds too.
TEST_F(OptionsModelTest, AClickWhileWaitingForAKeyBindsTheMouseButton) {
  openPage("键鼠操作");
  EXPECT_EQ(item("开火").second, "鼠标左键") << "key names in the page's language";
  const int fire = find("开火");
  model.click(fire, 0);
  EXPECT_TRUE(model.capturing());
  // No row is under this click, but while a key is awaited it counts as the left button. That
  // button was in the same action's second slot, so it moves to the first.
  model.click(-1);
  EXPECT_FALSE(model.capturing());
  EXPECT_EQ(item("开火").value, "鼠标左键");
  EXPECT_EQ(item("开火").second, "") << "the button moved, not doubled";
  focusOn("下一把武器");
  model.right();
  model.activate();
  model.keyPressed(wheelCode(false));
  EXPECT_EQ(item("下一把武器").second, "滚轮下");
  EXPECT_EQ(keyByName("Wheel Down"), wheelCode(false));
}

TEST_F(OptionsModelTest, TheViewScrollsALongPageWithTheFocusAndHitsItsItems) {
  openPage("键鼠操作");
  const CanvasMapping m = CanvasMapping::fit(1280, 720);
  OptionsFrame f = layoutOptions(model, m);
  ASSERT_GT(f.shown, 0);
  // The page must be longer than the view, or the scrolling checks below would prove nothing.
  ASSERT_LT(f.shown, static_cast<int>(model.items().size()));
  EXPECT_EQ(f.firstShown, 0);
  focusOn("返回");
  // A frame is a snapshot, so it is laid out again after the focus moves. With the last row in
  // focus, the view must end exactly at the end of the list.
  f = layoutOptions(model, m);
  EXPECT_EQ(f.firstShown + f.shown, static_cast<int>(model.items().size()));
  // Each hit leads to the row it covers: clicking there focuses that row.
  for (const OptionsHit& h : f.hits) {
    EXPECT_GE(h.item, f.firstShown);
    EXPECT_LT(h.item, f.firstShown + f.shown);
    const OptionsHit* at = f.hitAt(h.rect.x + h.rect.w / 2, h.rect.y + h.rect.h / 2);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->item, h.item);
  }
  EXPECT_EQ(f.hitAt(1, 1), nullptr);
}

}  // namespace
}  // namespace desktop
