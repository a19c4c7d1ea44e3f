// The centring carousel on a row built in code: a scroll view of a given width whose content
// has a horizontal layout group and children of given widths.
#include "flow/scroll_view_horizontal_center.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/widgets/layout_group.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_rect.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

// The defaults give centring positions 200, -20 and -240, which most cases rely on. Clearing
// layoutGroup or scrollRect leaves that component out so the carousel's refusal paths can run.
struct Row {
  float viewWidth = 600;
  float spacing = 20;
  std::vector<float> widths = {200, 200, 200};
  bool layoutGroup = true;
  bool scrollRect = true;
};

// Each test calls build once before touching content, scroll or carousel, which are null until
// then. The engine owns the objects behind these pointers.
class Carousel : public ::testing::Test {
 protected:
  void build(const Row& r = {}) {
    engine::Object& view = e.createObject("View");
    // The view stays inactive until every component and child exists, so the carousel cannot start
    // on a half-built row. Activating it and stepping one frame then runs its setup.
    view.setActive(false);
    view.addComponent<engine::RectTransform>().width = r.viewWidth;
    content = &e.createObject("Content", &view);
    // A start position away from zero shows whether the row was moved: x still at 5 means the
    // carousel left it alone, while y and z must keep 7 and 9 in any case.
    content->transform().setLocalPosition({5, 7, 9});
    if (r.layoutGroup) {
      auto& layout = content->addComponent<engine::HorizontalLayoutGroup>();
      layout.spacing = r.spacing;
      layout.padding = {40, 10, 40, 10};  // margins take no part
    }
    for (std::size_t i = 0; i < r.widths.size(); ++i) {
      engine::Object& child = e.createObject("Item" + std::to_string(i), content);
      child.addComponent<engine::RectTransform>().width = r.widths[i];
    }
    if (r.scrollRect) {
      scroll = &view.addComponent<engine::ScrollRect>();
      scroll->content = content;
    }
    carousel = &view.addComponent<ScrollViewHorizontalCenter>();
    view.setActive(true);
    e.step(kFrame);
  }

  float rowX() const { return content->transform().localPosition().x; }
  std::vector<float> scales() const {
    std::vector<float> out;
    for (int i = 0; i < content->childCount(); ++i) {
      const engine::Vec3& s = content->child(i)->transform().localScale();
      EXPECT_TRUE(s.x == s.y && s.y == s.z) << "uniform scale";
      out.push_back(s.x);
    }
    return out;
  }
  // Plays a whole drag, with dx relative to the row's present x. It needs the ScrollRect, so it
  // cannot be used on a row built without one.
  void dragBy(float dx) {
    scroll->beginDrag();
    scroll->drag(dx);
    scroll->endDrag();
  }
  bool logged(const std::string& part) const {
    for (const auto& l : e.logLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  engine::Engine e;
  engine::Object* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  ScrollViewHorizontalCenter* carousel = nullptr;
};

TEST_F(Carousel, ThreeItemsOfTwoHundredInAViewOfSixHundred) {
  build();
  // The first position is half the view less half the item, 300 - 100 = 200. Each later one
  // subtracts both neighbouring half widths and the spacing: 200 - (100 + 100 + 20) = -20, then
  // -240. Counting the padding of 40 would shift them.
  EXPECT_EQ(carousel->_childrenPos, (std::vector<float>{200, -20, -240}));
  EXPECT_EQ(carousel->maxChild, 3);
  EXPECT_EQ(rowX(), 200);
  EXPECT_EQ(content->transform().localPosition().y, 7) << "only the x position moves";
  EXPECT_EQ(content->transform().localPosition().z, 9);
  EXPECT_EQ(carousel->GetCurCenterChildIndex(), 0);
  // The centred item has scale 1.5, and each step away from it takes off 0.25.
  EXPECT_EQ(scales(), (std::vector<float>{1.5f, 1.25f, 1.0f}));
  EXPECT_EQ(scroll->movementType, engine::MovementType::Unrestricted);
}

TEST_F(Carousel, PositionsUseEachPairOfHalfWidths) {
  build({400, 10, {100, 300, 50, 50}});
  // With unequal widths: 200 - 50 = 150, then 150 - (50 + 150 + 10) = -60, -60 - (150 + 25 + 10) =
  // -245 and -245 - (25 + 25 + 10) = -305.
  EXPECT_EQ(carousel->_childrenPos, (std::vector<float>{150, -60, -245, -305}));
  EXPECT_EQ(carousel->GetChildItemWidth(1), 300);
}

struct ClosestCase {
  float at;
  int index;
  float position;
};

TEST_F(Carousel, FindsTheNearestPositionAndTheLowerIndexOnATie) {
  build();
  const ClosestCase cases[] = {
      {90, 0, 200},     // halfway between 200 and -20
      {-130, 1, -20},   // halfway between -20 and -240
      {89.9f, 1, -20},  // just past halfway
      {1000, 0, 200},   // beyond either end
      {-1000, 2, -240},
  };
  for (const ClosestCase& c : cases) {
    // No valid result equals -7, so an index left unwritten would show.
    int index = -7;
    EXPECT_EQ(carousel->FindClosestChildPos(c.at, index), c.position) << c.at;
    EXPECT_EQ(index, c.index) << c.at;
  }
}

TEST_F(Carousel, NoStoredPositionsGiveNoIndex) {
  // This instance is never attached to an object or started, so its position list is empty.
  ScrollViewHorizontalCenter lone;
  int index = 3;
  EXPECT_EQ(lone.FindClosestChildPos(12, index), 0);
  EXPECT_EQ(index, -1);
}

TEST_F(Carousel, ReleasingHalfwayCentresTheLowerIndex) {
  build();
  dragBy(-110);  // from 200 to 90
  EXPECT_EQ(carousel->GetCurCenterChildIndex(), 0);
  EXPECT_EQ(carousel->_targetPos, 200);
  EXPECT_TRUE(carousel->_isCentering);
}

TEST_F(Carousel, TheScalesFollowEachDragEventAndTheIndexIsUnsetUntilTheFirst) {
  build();
  scroll->beginDrag();
  EXPECT_EQ(carousel->GetCurCenterChildIndex(), -1);
  EXPECT_FALSE(carousel->_isCentering);
  scroll->drag(-200);  // at 0: nearest is -20
  EXPECT_EQ(carousel->GetCurCenterChildIndex(), 1);
  EXPECT_EQ(scales(), (std::vector<float>{1.25f, 1.5f, 1.25f}));
  // Drag amounts add up: 200 - 200 = 0 after the first event, then 0 - 230 = -230, which is 10
  // from the last position.
  scroll->drag(-230);  // at -230
  EXPECT_EQ(carousel->GetCurCenterChildIndex(), 2);
  EXPECT_EQ(scales(), (std::vector<float>{1.0f, 1.25f, 1.5f}));
  EXPECT_FALSE(carousel->_isCentering) << "no glide while the finger is down";
  scroll->endDrag();
  EXPECT_TRUE(carousel->_isCentering);
  EXPECT_EQ(rowX(), -230) << "the glide starts from wherever the row is";
}

TEST_F(Carousel, AGlideEasesInAndStopsShortOfTheTarget) {
  build();
  dragBy(-190);  // at 10, heading for -20
  e.step(kFrame);
  // One frame covers 10 / 60, a sixth, of the remaining distance: 30 units to go, so the row moves
  // from 10 to 5.
  EXPECT_FLOAT_EQ(rowX(), 10 + (-20 - 10) * (10 * kFrame));
  // Each frame leaves five sixths of the distance, so 30 units shrink below 0.01 in about 44
  // frames. The cap of 300 only keeps a glide that never ends from hanging the test.
  for (int i = 0; i < 300 && carousel->_isCentering; ++i) e.step(kFrame);
  EXPECT_FALSE(carousel->_isCentering);
  EXPECT_LT(std::fabs(rowX() + 20), 0.01f);
  EXPECT_NE(rowX(), -20) << "the row is not moved onto the target";
  const float rest = rowX();
  e.step(kFrame);
  EXPECT_EQ(rowX(), rest);
}

TEST_F(Carousel, ALongFrameJumpsOntoTheTarget) {
  build();
  dragBy(-363);  // at -163, heading for -240
  e.step(0.1f);  // speed 10 × 0.1 s: the whole way
  EXPECT_EQ(rowX(), -240);
  EXPECT_FALSE(carousel->_isCentering);
}

TEST_F(Carousel, NoGlideWhileTheGameIsFrozen) {
  build();
  dragBy(-190);
  e.setTimeScale(0);
  // A time scale of 0 makes the frame's share of the distance zero, so the glide stays pending
  // instead of finishing.
  e.step(kFrame);
  EXPECT_EQ(rowX(), 10);
  EXPECT_TRUE(carousel->_isCentering);
}

TEST_F(Carousel, WithoutAScrollViewItLogsAndStaysIdle) {
  build({600, 20, {200, 200}, true, false});
  EXPECT_TRUE(logged("no ScrollRect"));
  EXPECT_TRUE(carousel->_childrenPos.empty());
  EXPECT_EQ(rowX(), 5);
}

TEST_F(Carousel, WithoutALayoutGroupItLogsAndIgnoresDrags) {
  build({600, 20, {200, 200}, false});
  EXPECT_TRUE(logged("HorizontalLayoutGroup"));
  // The scroll view still exists here, so the drag events are real, yet no index, glide or scale
  // may result.
  dragBy(-50);
  EXPECT_FALSE(carousel->_isCentering);
  EXPECT_EQ(carousel->GetCurCenterChildIndex(), -1);
  EXPECT_EQ(scales(), (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(Carousel, AnEmptyRowIsLoggedAndLeftAlone) {
  build({600, 20, {}});
  EXPECT_TRUE(logged("no children"));
  EXPECT_EQ(carousel->maxChild, 0);
  EXPECT_EQ(rowX(), 5);
}

}  // namespace
