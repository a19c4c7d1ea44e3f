#pragma once
// Frame times: the figures a time demo prints, a smoothed rate for the fps counter, and the
// automatic render scale that trades resolution for a target frame rate. No SDL or GL here.
#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

class FrameStats {
 public:
  void add(double ms) { times_.push_back(ms); }
  std::size_t count() const { return times_.size(); }
  double mean() const;
  // The time that `share` (0..1) of frames stay at or under: nearest rank.
  double percentile(double share) const;
  const std::vector<double>& times() const { return times_; }
  // "timedemo SCENE: N frames, mean X ms, p99 Y ms, Z fps"
  std::string timedemoLine(const std::string& scene) const;

 private:
  std::vector<double> times_;
};

// Holds the 3D view's resolution scale between `minScale` and 1 so that frames take about
// 1 / `targetFps`: it steps down at once when frames are slow and creeps back up when there
// is room, so the picture does not pump.
class AutoScale {
 public:
  float targetFps = 60;
  float minScale = 0.5f;
  float scale() const { return scale_; }
  void reset(float scale) {
    scale_ = scale;
    smoothed_ = 0;
  }
  // Feeds one frame's time; returns the scale for the next frame.
  float update(double frameMs);

 private:
  float scale_ = 1;
  double smoothed_ = 0;
  int calm_ = 0;  // frames in a row with room to spare
};

}  // namespace desktop
