#include "ui_focus.h"

#include <cmath>
#include <limits>

namespace desktop {

void UiFocus::update(const UiFrame& ui, std::optional<ScreenRect> entry) {
  places_.clear();
  buttons_.clear();
  for (std::size_t i = 0; i < ui.buttons.size(); ++i) {
    const engine::Button* b = ui.buttons[i].button.get();
    if (!b || !b->interactable || ui.buttons[i].rect.w <= 0) continue;
    // A button under a dimmer or another panel cannot be pressed; neither can it take focus.
    const ScreenRect& r = ui.buttons[i].rect;
    if (ui.buttonAt(r.x + r.w / 2, r.y + r.h / 2) != static_cast<int>(i)) continue;
    places_.push_back({r, static_cast<int>(i)});
    buttons_.push_back(ui.buttons[i].button);
  }
  if (entry) {
    places_.push_back({*entry, -1});
    buttons_.emplace_back();
  }
  if (current() < 0) {
    onEntry_ = false;
    focused_ = nullptr;
  }
}

int UiFocus::current() const {
  for (std::size_t i = 0; i < places_.size(); ++i) {
    if (onEntry_ ? places_[i].button < 0 : (focused_ && buttons_[i].get() == focused_.get()))
      return static_cast<int>(i);
  }
  return -1;
}

void UiFocus::move(Direction d) {
  if (places_.empty()) return;
  const int from = current();
  int best = -1;
  if (from < 0 || !visible_) {
    // The first move shows the ring, on the topmost, leftmost button.
    best = from;
    if (best < 0) {
      float top = std::numeric_limits<float>::max();
      for (std::size_t i = 0; i < places_.size(); ++i) {
        const float score = places_[i].rect.y * 4 + places_[i].rect.x;
        if (places_[i].button >= 0 && score < top) {
          top = score;
          best = static_cast<int>(i);
        }
      }
      if (best < 0) best = 0;
    }
  } else {
    const ScreenRect& a = places_[static_cast<std::size_t>(from)].rect;
    const float ax = a.x + a.w / 2, ay = a.y + a.h / 2;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < places_.size(); ++i) {
      if (static_cast<int>(i) == from) continue;
      const ScreenRect& b = places_[i].rect;
      const float dx = b.x + b.w / 2 - ax, dy = b.y + b.h / 2 - ay;
      float along = 0, across = 0;
      switch (d) {
        case Direction::Up:
          along = -dy, across = dx;
          break;
        case Direction::Down:
          along = dy, across = dx;
          break;
        case Direction::Left:
          along = -dx, across = dy;
          break;
        case Direction::Right:
          along = dx, across = dy;
          break;
      }
      if (along <= 1) continue;
      // Straight ahead beats nearer but off to the side.
      const float score = along + 3 * std::fabs(across);
      if (score < bestScore) {
        bestScore = score;
        best = static_cast<int>(i);
      }
    }
    if (best < 0) {
      // Nothing further that way: wrap to the farthest the other way, so a column cycles.
      float far = 0;
      for (std::size_t i = 0; i < places_.size(); ++i) {
        const ScreenRect& b = places_[i].rect;
        const float dx = b.x + b.w / 2 - ax, dy = b.y + b.h / 2 - ay;
        const float back = (d == Direction::Up)     ? dy
                           : (d == Direction::Down) ? -dy
                           : (d == Direction::Left) ? dx
                                                    : -dx;
        const float across = (d == Direction::Up || d == Direction::Down) ? dx : dy;
        if (back > far && std::fabs(across) < std::max(a.w, a.h)) {
          far = back;
          best = static_cast<int>(i);
        }
      }
      if (best < 0) best = from;
    }
  }
  visible_ = true;
  onEntry_ = places_[static_cast<std::size_t>(best)].button < 0;
  focused_ = buttons_[static_cast<std::size_t>(best)];
}

bool UiFocus::activate() {
  const int i = current();
  if (i < 0 || !visible_) {
    move(Direction::Down);
    return false;
  }
  if (onEntry_) return true;
  if (engine::Button* b = focused_.get()) b->click();
  return false;
}

int UiFocus::button() const {
  const int i = current();
  return i < 0 ? -1 : places_[static_cast<std::size_t>(i)].button;
}

std::optional<ScreenRect> UiFocus::rect() const {
  const int i = current();
  if (i < 0 || !visible_) return std::nullopt;
  return places_[static_cast<std::size_t>(i)].rect;
}

}  // namespace desktop
