// The back-key exit dialog: one dialog for the whole run, opened by the back key, frozen game,
// placement 7; closed by its button.
#include "flow/exit.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/widgets/ui_tween.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;
using Dialog = class exit;

class ExitTest : public ::testing::Test {
 protected:
  ExitTest() {
    auto menu = [](engine::Engine& en) {
      engine::Object& root = en.createObject("ExitDialog");
      engine::Object& panel = en.createObject("ExitPanel", &root);
      panel.setActive(false);
      panel.addComponent<engine::UITween>().duration = 0.25f;
      root.addComponent<Dialog>().ExitPanel = &panel;
    };
    e.addScene("start", menu);
    e.addScene("levelselect", menu);
    e.addScene("level1", [](engine::Engine&) {});
    e.loadSceneNow("start");
    frames(1);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  void back() {
    e.input().press(engine::Key::Escape);
    frames(1);
    e.input().release(engine::Key::Escape);
    frames(1);
  }
  int dialogs() const {
    int n = 0;
    for (engine::Object* r : e.roots()) n += r->name() == "ExitDialog" ? 1 : 0;
    return n;
  }
  Dialog& dialog() const { return *Dialog::instanc(e)->getComponent<Dialog>(); }
  engine::Object& panel() const { return *Dialog::instanc(e)->findChild("ExitPanel"); }
  std::size_t adverts() {
    std::size_t n = 0;
    for (const auto& r : e.trace().records())
      if (r.kind == "ad.interstitial" &&
          *r.find("placement") == engine::TraceValue{std::int64_t{7}})
        ++n;
    return n;
  }

  engine::Engine e;
};

TEST_F(ExitTest, BackOpensTheDialogAndFreezesTheGame) {
  back();
  EXPECT_TRUE(dialog().exitcall);
  EXPECT_FALSE(dialog().closepanel);
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(adverts(), 1u);
  frames(30);  // the tween runs on real time while the game stands still
  EXPECT_TRUE(panel().activeSelf());
  EXPECT_FLOAT_EQ(panel().transform().localScale().x, 1.0f);
}

TEST_F(ExitTest, BackWhileTheDialogIsOpenDoesNothing) {
  back();
  back();
  back();
  EXPECT_EQ(adverts(), 1u);
  EXPECT_TRUE(panel().getComponent<engine::UITween>()->isOpen());
}

TEST_F(ExitTest, ClosingRestartsTheGameAndBackOpensItAgain) {
  back();
  dialog().exitclose();
  EXPECT_FALSE(dialog().exitcall);
  EXPECT_TRUE(dialog().closepanel);
  EXPECT_EQ(e.timeScale(), 1.0f);
  frames(30);
  EXPECT_FALSE(panel().activeSelf());
  dialog().exitclose();  // already closed: the tween is not played again
  EXPECT_FALSE(panel().getComponent<engine::UITween>()->isOpen());
  back();
  EXPECT_TRUE(panel().getComponent<engine::UITween>()->isOpen());
  EXPECT_EQ(adverts(), 2u);
  EXPECT_EQ(e.timeScale(), 0.0f);
}

// Opened over a paused level (its pause panel's Quit), "no" gives the paused level back rather
// than running it behind its pause panel.
TEST_F(ExitTest, ClosingOverAPausedGameLeavesItPaused) {
  e.setTimeScale(0);
  dialog().Exit();
  dialog().exitclose();
  EXPECT_EQ(e.timeScale(), 0.0f);
}

TEST_F(ExitTest, OneDialogLivesForTheWholeRun) {
  engine::Object* first = Dialog::instanc(e).get();
  ASSERT_NE(first, nullptr);
  e.loadScene("levelselect");
  frames(1);  // the new scene is in; its copy starts, and removes itself, in the next frame
  back();     // the key goes down in that very frame
  EXPECT_EQ(adverts(), 1u) << "the copy that removed itself did not answer the key";
  EXPECT_EQ(Dialog::instanc(e).get(), first);
  EXPECT_EQ(dialogs(), 1);
  dialog().exitclose();
  e.loadScene("level1");
  frames(2);
  EXPECT_EQ(Dialog::instanc(e).get(), first);
  EXPECT_EQ(dialogs(), 1);
}

TEST_F(ExitTest, QuitEndsTheApplication) {
  dialog().Quit();
  EXPECT_TRUE(e.quitRequested());
}

}  // namespace
