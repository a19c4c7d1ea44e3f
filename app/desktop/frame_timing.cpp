/*
 * Computes frame time figures and adjusts the render scale from the same kind of millisecond
 * readings. With no frames recorded the figures are 0.
 */
#include "frame_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace desktop {

double FrameStats::mean() const {
  if (times_.empty()) return 0;
  return std::accumulate(times_.begin(), times_.end(), 0.0) / static_cast<double>(times_.size());
}

double FrameStats::percentile(double share) const {
  if (times_.empty()) return 0;
  std::vector<double> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: 150 frames at share 0.99 give ceil(148.5) = 149, so index 148 of the sorted
  // copy. Share 0 is raised to rank 1, the fastest frame.
  const double rank = std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(sorted.size()));
  const auto index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}

std::string FrameStats::timedemoLine(const std::string& scene) const {
  const double m = mean();
  char buf[256];
  std::snprintf(buf, sizeof buf, "timedemo %s: %zu frames, mean %.2f ms, p99 %.2f ms, %.1f fps",
                scene.c_str(), count(), m, percentile(0.99), m > 0 ? 1000.0 / m : 0.0);
  return buf;
}

float AutoScale::update(double frameMs) {
  if (frameMs <= 0 || targetFps <= 0) return scale_;
  // A running average with a tenth from the new frame, so one hitch counts little; the first
  // reading is taken whole.
  smoothed_ = smoothed_ <= 0 ? frameMs : smoothed_ * 0.9 + frameMs * 0.1;
  const double budget = 1000.0 / targetFps;
  if (smoothed_ > budget * 1.05) {
    // The cost of a frame goes roughly with its pixels, so with the square of the scale.
    const double want = scale_ * std::sqrt(budget / smoothed_);
    // At 60 fps the budget is 16.7 ms; an average of 25 ms takes scale 1 to about 0.82. A step
    // down is at least 0.02, until `minScale` stops it.
    scale_ = std::max(minScale, static_cast<float>(std::min<double>(want, scale_ - 0.02)));
    smoothed_ = budget;  // wait for the new scale's own frames before judging again
    calm_ = 0;
  } else if (smoothed_ < budget * 0.75 && scale_ < 1) {
    // Thirty calm frames in a row earn a step of 0.05.
    if (++calm_ >= 30) {
      scale_ = std::min(1.0f, scale_ + 0.05f);
      calm_ = 0;
    }
  } else {
    calm_ = 0;
  }
  return scale_;
}

}  // namespace desktop
