#pragma once
// Turns a horizontal scroll view into a carousel: when a drag ends the row glides until the
// child nearest the middle of the view is centred, and the centred child and its two
// neighbours are drawn larger than the rest. The row's centring positions are worked out once,
// at start, from the view's width, the layout group's spacing and the children's widths.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/widgets/scroll_rect.h"

namespace game {

class ScrollViewHorizontalCenter : public engine::Component, public engine::DragHandler {
 public:
  bool _isCentering = false;
  // Glide rate: the share of the remaining way covered in a frame is this × the frame time.
  float MoveToCenterSpeed = 10;
  float centerChildScale = 1.5f;
  float secondChildScale = 1.25f;
  float normalChildScale = 1.0f;
  engine::Ref<engine::ScrollRect> _scrollView;
  engine::Ref<engine::Object> _content;
  std::vector<float> _childrenPos;  // per child, the row position that centres it
  std::vector<engine::Ref<engine::Object>> _childrenObj;
  float _targetPos = 0;
  int maxChild = 0;
  int _curCenterChildIndex = -1;

  void start() override;
  void update() override;
  void onBeginDrag() override;
  void onDrag() override;
  void onEndDrag() override;

  float GetChildItemWidth(int index) const;
  float GetChildItemHeight(int index) const;
  // The stored position nearest `currentPos` and its index (-1 and 0 with none stored); the
  // lowest index wins a tie.
  float FindClosestChildPos(float currentPos, int& index) const;
  int GetCurCenterChildIndex() const { return _curCenterChildIndex; }

 private:
  bool setUp();
  void storePositions(float viewWidth, float spacing);
  void evaluate();
  float childScale(int index) const;
  float rowX() const;
  void setRowX(float x);

  bool ready_ = false;  // set-up succeeded; without it the drag events change nothing
};

}  // namespace game
