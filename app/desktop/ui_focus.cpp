#include "ui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace desktop {
namespace {

// How long a preferred card may take to reach its carousel's middle (a carousel that cannot
// bring it there is not dragged for ever).
constexpr int kCentringFrames = 30;

}  // namespace

bool UiFocus::update(const UiFrame& ui, std::optional<ScreenRect> entry) {
  places_.clear();
  buttons_.clear();
  scale_ = ui.mapping.scale;
  const ScreenRect window{0, 0, ui.mapping.centreX * 2, ui.mapping.centreY * 2};
  for (std::size_t i = 0; i < ui.buttons.size(); ++i) {
    const ButtonHit& hit = ui.buttons[i];
    const engine::Button* b = hit.button.get();
    if (!b || !b->interactable || hit.rect.w <= 0) continue;
    const ScreenRect& r = hit.rect;
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    Place p{r, static_cast<int>(i), b->focusFirst, b->cancel};
    if (hit.scroll >= 0) {
      // A card off the view is brought in when focused, as long as no panel covers the view.
      if (!ui.scrollReachable(hit.scroll)) continue;
      const ScrollHit& s = ui.scrolls[static_cast<std::size_t>(hit.scroll)];
      p.scroll = s.scroll;
      p.view = s.rect;
    } else if (!window.contains(cx, cy) || ui.buttonAt(cx, cy) != static_cast<int>(i)) {
      // A button off the window, or under a dimmer or another panel, cannot be pressed; neither
      // can it take focus.
      continue;
    }
    places_.push_back(p);
    buttons_.push_back(hit.button);
  }
  if (entry) {
    places_.push_back({*entry, -1});
    buttons_.emplace_back();
  }
  // Reading order: rows top to bottom (centres within half a height count as one row), each
  // left to right.
  std::vector<std::size_t> order(places_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto cy = [this](std::size_t i) { return places_[i].rect.y + places_[i].rect.h / 2; };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return cy(a) < cy(b); });
  std::vector<int> row(order.size());
  for (std::size_t k = 1; k < order.size(); ++k) {
    const float h = std::min(places_[order[k]].rect.h, places_[order[k - 1]].rect.h);
    row[k] = row[k - 1] + (cy(order[k]) - cy(order[k - 1]) > h / 2 ? 1 : 0);
  }
  std::vector<std::size_t> rank(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) rank[order[k]] = static_cast<std::size_t>(row[k]);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (rank[a] != rank[b]) return rank[a] < rank[b];
    return places_[a].rect.x < places_[b].rect.x;
  });
  std::vector<Place> sortedPlaces;
  std::vector<engine::Ref<engine::Button>> sortedButtons;
  rows_.clear();
  for (std::size_t i : order) {
    sortedPlaces.push_back(places_[i]);
    sortedButtons.push_back(buttons_[i]);
    rows_.push_back(static_cast<int>(rank[i]));
  }
  places_ = std::move(sortedPlaces);
  buttons_ = std::move(sortedButtons);
  bool appeared = false;
  int shownFirst = -1;  // a safe choice that showed this frame (its panel opened): its index
  std::vector<const engine::Button*> now;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const engine::Button* b = buttons_[i].get();
    if (!b) continue;
    now.push_back(b);
    if (std::ranges::find(last_, b) != last_.end()) continue;
    appeared = true;
    if (places_[i].first &&
        (shownFirst < 0 ||
         places_[i].button > places_[static_cast<std::size_t>(shownFirst)].button))
      shownFirst = static_cast<int>(i);
  }
  last_ = std::move(now);
  // A panel that opens (its safe choice shows now) takes the focus from whatever had it, the
  // options button included; a panel that closes hands it to the safe choice of what shows.
  if (shownFirst >= 0) {
    onEntry_ = false;
    focused_ = buttons_[static_cast<std::size_t>(shownFirst)];
    visible_ = !pointer_;
  } else if (current() < 0) {
    onEntry_ = false;
    focused_ = nullptr;
    // The topmost one's, where several are marked. A keyboard or pad player sees it lit at once.
    int top = -1;
    for (std::size_t i = 0; i < places_.size(); ++i)
      if (places_[i].first && places_[i].button > top) {
        top = places_[i].button;
        focused_ = buttons_[i];
      }
    if (focused_) visible_ = !pointer_;
  }
  if (preferred_) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i].get() != preferred_.get()) continue;
      onEntry_ = false;
      focused_ = preferred_;
      visible_ = !pointer_;
      preferred_ = nullptr;
      centring_ = kCentringFrames;
      break;
    }
  }
  if (centring_ > 0) {
    --centring_;
    const int i = current();
    const Place* p = i < 0 ? nullptr : &places_[static_cast<std::size_t>(i)];
    if (!p || !p->scroll ||
        std::fabs(p->view.x + p->view.w / 2 - (p->rect.x + p->rect.w / 2)) < p->rect.w / 4)
      centring_ = 0;
    else
      bringIntoView(*p);
  }
  return appeared;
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
  int best = from;
  const int n = static_cast<int>(places_.size());
  if (from < 0) {
    // The first move shows the ring on the largest button (a menu's main action), the first
    // in reading order among equals.
    float largest = -1;
    for (int i = 0; i < n; ++i) {
      const ScreenRect& r = places_[static_cast<std::size_t>(i)].rect;
      if (places_[static_cast<std::size_t>(i)].button >= 0 && r.w * r.h > largest + 0.5f) {
        largest = r.w * r.h;
        best = i;
      }
    }
    if (best < 0) best = 0;
  } else if (!visible_) {
    best = from;
  } else if (d == Direction::Up || d == Direction::Down) {
    best = rowStep(from, d == Direction::Down);
  } else {
    const ScreenRect& a = places_[static_cast<std::size_t>(from)].rect;
    const float ax = a.x + a.w / 2, ay = a.y + a.h / 2;
    float bestScore = std::numeric_limits<float>::max();
    best = -1;
    for (int i = 0; i < n; ++i) {
      if (i == from) continue;
      const ScreenRect& b = places_[static_cast<std::size_t>(i)].rect;
      const float dx = b.x + b.w / 2 - ax, dy = b.y + b.h / 2 - ay;
      const float along = d == Direction::Right ? dx : -dx;
      if (along <= 1) continue;
      // Straight across beats nearer but higher or lower.
      const float score = along + 3 * std::fabs(dy);
      if (score < bestScore) {
        bestScore = score;
        best = i;
      }
    }
    if (best < 0) best = (from + (d == Direction::Right ? 1 : n - 1)) % n;
  }
  visible_ = true;
  pointer_ = false;
  centring_ = 0;
  const Place& to = places_[static_cast<std::size_t>(best)];
  onEntry_ = to.button < 0;
  focused_ = buttons_[static_cast<std::size_t>(best)];
  bringIntoView(to);
}

// Up and down go to the next row that way (wrapping round at the ends), to its place nearest
// across, and never sideways along a row: in a dialog of one row (the quit question's Yes and
// No) they stay put, so a stray Down cannot put the ring on the answer the player did not want.
int UiFocus::rowStep(int from, bool down) const {
  const int n = static_cast<int>(places_.size());
  const int rowCount = rows_.empty() ? 0 : rows_.back() + 1;
  const int own = rows_[static_cast<std::size_t>(from)];
  if (rowCount < 2) return from;
  const int target = (own + (down ? 1 : rowCount - 1)) % rowCount;
  const ScreenRect& a = places_[static_cast<std::size_t>(from)].rect;
  const float ax = a.x + a.w / 2;
  int best = from;
  float nearest = std::numeric_limits<float>::max();
  for (int i = 0; i < n; ++i) {
    if (rows_[static_cast<std::size_t>(i)] != target || i == from) continue;
    const Place& p = places_[static_cast<std::size_t>(i)];
    // Into a carousel, the card in its middle: the one the player sees chosen.
    const float to = p.scroll ? p.view.x + p.view.w / 2 : ax;
    const float across = std::fabs(p.rect.x + p.rect.w / 2 - to);
    if (across < nearest) {
      nearest = across;
      best = i;
    }
  }
  return best;
}

// Drags the view by the card's distance from its middle; the carousel then settles on it.
void UiFocus::bringIntoView(const Place& p) const {
  engine::ScrollRect* s = p.scroll.get();
  if (!s || scale_ <= 0) return;
  const float dx = (p.view.x + p.view.w / 2 - (p.rect.x + p.rect.w / 2)) / scale_;
  if (std::fabs(dx) < 0.5f) return;
  s->beginDrag();
  s->drag(dx);
  s->endDrag();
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

engine::Button* UiFocus::cancel() const {
  int top = -1;
  engine::Button* out = nullptr;
  for (std::size_t i = 0; i < places_.size(); ++i)
    if (places_[i].cancel && places_[i].button > top) {
      top = places_[i].button;
      out = buttons_[i].get();
    }
  return out;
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
