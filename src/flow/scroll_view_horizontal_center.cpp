/*
 * Centres the child nearest the middle of a horizontal scroll view and scales the children by
 * their distance in index from it. Start validates the scene and stores one row position per
 * child; every later step compares the row's x with those positions. Dragging calls evaluate,
 * which picks the nearest child, sets the target and applies the scales, while the end of a drag
 * also switches on the glide that update carries out. The two child lists share one index, so they
 * must be filled together and keep their order.
 */
#include "flow/scroll_view_horizontal_center.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/layout_group.h"
#include "platform/engine/widgets/rect_transform.h"

namespace game {

namespace {

// In the units of the row's local position. The easing covers only a share of the gap each frame,
// so without a tolerance the glide could go on long after any visible movement.
constexpr float kArrived = 0.01f;

const engine::RectTransform* rectOf(const engine::Object* o) {
  return o ? o->getComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void ScrollViewHorizontalCenter::start() {
  // The drag handlers test this flag, because after a failed set-up there may be no positions to
  // choose from.
  ready_ = setUp();
  if (ready_) evaluate();
}

bool ScrollViewHorizontalCenter::setUp() {
  _scrollView = getComponent<engine::ScrollRect>();
  if (!_scrollView) {
    engine().logError("ScrollViewHorizontalCenter: no ScrollRect on this object");
    return false;
  }
  _content = _scrollView->content.get();
  engine::Object* content = _content.get();
  const auto* layout = content ? content->getComponent<engine::HorizontalLayoutGroup>() : nullptr;
  if (!layout) {
    engine().logError(
        "ScrollViewHorizontalCenter: the scroll view's content needs a HorizontalLayoutGroup");
    return false;
  }
  // Rejecting an empty row here is what makes front() below valid and guarantees that evaluate
  // finds an index.
  if (content->childCount() == 0) {
    engine().logError("ScrollViewHorizontalCenter: the content has no children to centre");
    return false;
  }
  const engine::RectTransform* view = rectOf(&object());
  if (!view) {
    engine().logError("ScrollViewHorizontalCenter: no RectTransform gives the view's width");
    return false;
  }
  // The carousel snaps by itself: no clamping or bounce at the ends.
  _scrollView->movementType = engine::MovementType::Unrestricted;
  storePositions(view->width, layout->spacing);
  maxChild = content->childCount();
  _curCenterChildIndex = 0;
  // The row now sits exactly on child 0's position, so the evaluation that follows in start picks
  // child 0 and scales it as the centre.
  setRowX(_childrenPos.front());
  return true;
}

// Child 0 is centred with the row at half the view less half the child; each next child needs
// the row moved left by the spacing and the two half widths. The margins do not enter.
void ScrollViewHorizontalCenter::storePositions(float viewWidth, float spacing) {
  _childrenPos.clear();
  _childrenObj.clear();
  engine::Object* content = _content.get();
  for (int i = 0; i < content->childCount(); ++i) {
    // With a view 800 wide, spacing 20 and children 200 and 100 wide, child 0 gets 400 - 100 = 300
    // and child 1 gets 300 - (20 + 50 + 100) = 130. Positions fall as the index rises, because the
    // row moves left to show later children.
    const float w = GetChildItemWidth(i);
    const float p =
        i == 0 ? viewWidth * 0.5f - w * 0.5f
               : _childrenPos.back() - (spacing + (w * 0.5f + GetChildItemWidth(i - 1) * 0.5f));
    _childrenPos.push_back(p);
    _childrenObj.emplace_back(content->child(i));
  }
}

float ScrollViewHorizontalCenter::GetChildItemWidth(int index) const {
  const engine::Object* content = _content.get();
  const auto* r = content ? rectOf(content->child(index)) : nullptr;
  // A child without a RectTransform counts as zero wide and still gets a position, which keeps the
  // indexes aligned.
  return r ? r->width : 0.0f;
}

float ScrollViewHorizontalCenter::GetChildItemHeight(int index) const {
  const engine::Object* content = _content.get();
  const auto* r = content ? rectOf(content->child(index)) : nullptr;
  return r ? r->height : 0.0f;
}

float ScrollViewHorizontalCenter::FindClosestChildPos(float currentPos, int& index) const {
  index = -1;
  float best = 0;
  float bestDistance = 0;
  for (std::size_t i = 0; i < _childrenPos.size(); ++i) {
    const float d = std::fabs(currentPos - _childrenPos[i]);
    // The first child is taken whatever its distance; later ones must be strictly nearer. For
    // positions 300 and 130, a row at 200 is 100 and 70 away, so index 1 wins.
    if (index >= 0 && !(d < bestDistance)) continue;
    index = static_cast<int>(i);
    best = _childrenPos[i];
    bestDistance = d;
  }
  return best;
}

// Needs a current centre index: left at -1, child 0 would pass for a neighbour. With centre 2,
// children 1 and 3 get the second scale.
float ScrollViewHorizontalCenter::childScale(int index) const {
  if (index == _curCenterChildIndex) return centerChildScale;
  if (index == _curCenterChildIndex - 1 || index == _curCenterChildIndex + 1)
    return secondChildScale;
  return normalChildScale;
}

void ScrollViewHorizontalCenter::evaluate() {
  // This call also updates the centre index through its reference parameter, so it has to come
  // before the scaling loop.
  _targetPos = FindClosestChildPos(rowX(), _curCenterChildIndex);
  for (std::size_t i = 0; i < _childrenObj.size(); ++i) {
    engine::Object* child = _childrenObj[i].get();
    if (!child) continue;
    const float s = childScale(static_cast<int>(i));
    child->transform().setLocalScale({s, s, s});
  }
}

// Eases toward the target; it stops within 0.01 of it and does not snap the rest of the way.
void ScrollViewHorizontalCenter::update() {
  if (!_isCentering || !_content) return;
  const float x = rowX();
  // At speed 10 and a 0.02 s frame the share is 0.2, so a gap of 100 shrinks to 80. A frame of 0.1
  // s or longer gives 1 and lands on the target at once; the cap prevents overshooting.
  const float t = std::clamp(MoveToCenterSpeed * engine().deltaTime(), 0.0f, 1.0f);
  const float next = x + (_targetPos - x) * t;
  setRowX(next);
  if (std::fabs(next - _targetPos) < kArrived) _isCentering = false;
}

void ScrollViewHorizontalCenter::onBeginDrag() {
  if (!ready_) return;
  // Stops the glide so that update does not pull the row against the drag.
  _isCentering = false;
  _curCenterChildIndex = -1;
}

void ScrollViewHorizontalCenter::onDrag() {
  if (ready_) evaluate();
}

void ScrollViewHorizontalCenter::onEndDrag() {
  if (!ready_) return;
  // Evaluated again before the glide starts, so the target matches where the row was released even
  // if no drag event came in between.
  evaluate();
  _isCentering = true;
}

float ScrollViewHorizontalCenter::rowX() const {
  const engine::Object* content = _content.get();
  return content ? content->transform().localPosition().x : 0.0f;
}

void ScrollViewHorizontalCenter::setRowX(float x) {
  if (engine::Object* content = _content.get()) {
    // Only x is replaced; the row keeps its y and z.
    engine::Vec3 p = content->transform().localPosition();
    p.x = x;
    content->transform().setLocalPosition(p);
  }
}

namespace {
using S = ScrollViewHorizontalCenter;
}  // namespace
void registerScrollViewHorizontalCenter(engine::TypeRegistry& registry) {
  registry.add<S>("ScrollViewHorizontalCenter", [](auto& t) {
    t.field("_isCentering", &S::_isCentering, "the row glides toward the target");
    t.field("MoveToCenterSpeed", &S::MoveToCenterSpeed,
            "share of the remaining way per second of frame time, capped at all of it");
    t.field("centerChildScale", &S::centerChildScale, "scale of the centred child");
    t.field("secondChildScale", &S::secondChildScale, "scale of the centred child's neighbours");
    t.field("normalChildScale", &S::normalChildScale, "scale of every other child");
    t.field("_scrollView", &S::_scrollView, "the scroll view on this object, found at start");
    t.field("_content", &S::_content, "the scroll view's content, found at start");
    t.field("_childrenPos", &S::_childrenPos, "row position that centres each child");
    t.field("_childrenObj", &S::_childrenObj, "the children, in order");
    t.field("_targetPos", &S::_targetPos, "the row position the glide heads for");
    t.field("maxChild", &S::maxChild, "number of children");
    t.field("_curCenterChildIndex", &S::_curCenterChildIndex,
            "child nearest the middle; -1 from the start of a drag to the next evaluation");
  });
}

}  // namespace game
