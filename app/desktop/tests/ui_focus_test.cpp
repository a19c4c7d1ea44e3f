#include "ui_focus.h"

#include <gtest/gtest.h>

#include "platform/engine/widgets/image.h"

namespace desktop {
namespace {

// A frame of buttons at given rectangles, as the layout would give them.
class UiFocusTest : public ::testing::Test {
 protected:
  // Adds the button to both lists: the target's number is the index of the button just pushed,
  // which ties a hit area to its button. Later targets lie above earlier ones.
  engine::Button& add(const char* name, ScreenRect r) {
    engine::Object& o = e.createObject(name);
    engine::Button& b = o.addComponent<engine::Button>();
    ui.buttons.push_back({&b, r});
    ui.targets.push_back({r, static_cast<int>(ui.buttons.size()) - 1});
    return b;
  }
  // The focus gives an index into the frame's buttons, so it is looked up in the same frame that
  // update last saw. A negative index means either the extra options entry or no focus.
  std::string focused() const {
    const int b = focus.button();
    if (b < 0) return focus.onEntry() ? "(options)" : "";
    return ui.buttons[static_cast<std::size_t>(b)].button->object().name();
  }
  engine::Engine e;
  UiFrame ui;
  UiFocus focus;
};

// Up and down go row by row to the place nearest across, wrapping at the ends; left and right
// reach the rest of a row.
TEST_F(UiFocusTest, UpAndDownGoRowByRowAndLeftAndRightAlongARow) {
  add("Corner", {1050, 40, 180, 40});
  add("Play", {440, 200, 400, 90});
  add("Settings", {490, 320, 300, 46});
  add("Reward", {50, 500, 180, 44});
  add("Exit", {850, 500, 180, 44});
  add("Privacy", {450, 502, 180, 40});
  focus.update(ui, ScreenRect{1080, 660, 160, 44});
  EXPECT_FALSE(focus.visible());
  focus.move(Direction::Down);
  EXPECT_EQ(focused(), "Play") << "the first move lands on the main action";
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    focus.move(Direction::Down);
    seen.push_back(focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Settings", "Privacy", "(options)", "Corner", "Play"}));
  focus.move(Direction::Up);
  EXPECT_EQ(focused(), "Corner");
  focus.move(Direction::Up);
  EXPECT_EQ(focused(), "(options)") << "up from the top wraps to the bottom row";
  focus.move(Direction::Up);
  ASSERT_EQ(focused(), "Exit") << "the nearest across to the options button";
  focus.move(Direction::Left);
  EXPECT_EQ(focused(), "Privacy");
  focus.move(Direction::Left);
  EXPECT_EQ(focused(), "Reward");
}

// The quit question: a stray up or down must not move the ring onto the other answer.
TEST_F(UiFocusTest, UpAndDownStayPutInARowOfOne) {
  add("Yes", {340, 373, 260, 54});
  add("No", {680, 373, 260, 54}).focusFirst = true;
  focus.update(ui, std::nullopt);
  ASSERT_EQ(focused(), "No");
  for (Direction d : {Direction::Down, Direction::Up, Direction::Down}) {
    focus.move(d);
    EXPECT_EQ(focused(), "No");
  }
  focus.move(Direction::Left);
  EXPECT_EQ(focused(), "Yes");
}

TEST_F(UiFocusTest, TheFocusFollowsItsButtonAndSkipsOnesThatCannotBePressed) {
  add("One", {100, 100, 200, 40});
  engine::Button& two = add("Two", {100, 200, 200, 40});
  add("Three", {100, 300, 200, 40});
  focus.update(ui, std::nullopt);
  focus.move(Direction::Down);
  focus.move(Direction::Down);
  ASSERT_EQ(focused(), "Two");
  // A new frame lists the buttons in another order: the focus stays on Two.
  std::swap(ui.buttons[0], ui.buttons[2]);
  // Only the rectangles change places. Target 0 keeps index 0, which now means Three, and so
  // receives Three's rectangle.
  std::swap(ui.targets[0].rect, ui.targets[2].rect);
  focus.update(ui, std::nullopt);
  EXPECT_EQ(focused(), "Two");
  two.interactable = false;
  focus.update(ui, std::nullopt);
  EXPECT_EQ(focused(), "");
  focus.move(Direction::Down);
  EXPECT_NE(focused(), "Two");
  // Under a dimmer (an image target above it) a button takes no focus.
  two.interactable = true;
  // Index -1 marks a target that is no button; added last, it covers all three buttons.
  ui.targets.push_back({{0, 0, 1280, 720}, -1});
  focus.update(ui, std::nullopt);
  focus.move(Direction::Down);
  EXPECT_EQ(focused(), "");
  EXPECT_FALSE(focus.activate());
}

// A panel opening over the menu takes the focus to its safe choice, from wherever it was (the
// options button too); closing it hands the focus to the menu's own; a button off the window
// takes none.
TEST_F(UiFocusTest, APanelStartsOnItsSafeChoiceAndGivesItBackWhenItCloses) {
  add("Play", {440, 200, 400, 90}).focusFirst = true;
  add("Settings", {490, 320, 300, 46});
  add("OffWindow", {1400, 320, 300, 46});
  const ScreenRect entry{1080, 660, 160, 44};
  focus.update(ui, entry);
  EXPECT_EQ(focused(), "Play") << "the menu starts on its safe choice";
  for (int i = 0; i < 5 && !focus.onEntry(); ++i) {
    focus.move(Direction::Down);
    EXPECT_NE(focused(), "OffWindow");
  }
  ASSERT_TRUE(focus.onEntry());
  const UiFrame menu = ui;
  ui.targets.push_back({{300, 100, 680, 500}, -1});  // the panel's backdrop
  add("Yes", {400, 400, 200, 46});
  add("No", {680, 400, 200, 46}).focusFirst = true;
  EXPECT_TRUE(focus.update(ui, entry)) << "a panel showed";
  EXPECT_EQ(focused(), "No");
  EXPECT_TRUE(focus.visible());
  ui = menu;
  focus.update(ui, entry);
  EXPECT_EQ(focused(), "Play");
}

}  // namespace
}  // namespace desktop
