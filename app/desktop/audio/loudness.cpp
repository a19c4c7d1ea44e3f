/*
 * Runs both channels through two filters in series, sums their squares over a tenth of a second
 * and averages the last four tenths into a block. The filter state and the unfinished tenth
 * outlive each call to add, so a run may arrive in pieces of any length. The results come from
 * complete blocks only: a run shorter than four tenths gives minus infinity.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace desktop {
namespace {

constexpr double kOffset = -0.691;

double toLufs(double power) {
  return power > 0 ? kOffset + 10 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

}  // namespace

double LoudnessMeter::Biquad::run(double x) {
  const double y = b0 * x + z1;
  // z1 needs the z2 of the sample before, so it is updated first.
  z1 = b1 * x - a1 * y + z2;
  z2 = b2 * x - a2 * y;
  return y;
}

LoudnessMeter::LoudnessMeter(int sampleRate) : hop_(std::max(1, sampleRate / 10)) {
  const double fs = sampleRate;
  // The two stages of the K weighting, from their analogue prototypes at this rate.
  double k = std::tan(std::numbers::pi * 1681.974450955533 / fs);
  const double vh = std::pow(10.0, 3.999843853973347 / 20);
  const double vb = std::pow(vh, 0.4996667741545416);
  double q = 0.7071752369554196;
  double a0 = 1 + k / q + k * k;
  const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                     (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
                     (1 - k / q + k * k) / a0};
  k = std::tan(std::numbers::pi * 38.13547087602444 / fs);
  q = 0.5003270373238773;
  a0 = 1 + k / q + k * k;
  const Biquad high{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  for (int c = 0; c < 2; ++c) {
    shelf_[c] = shelf;
    high_[c] = high;
  }
}

void LoudnessMeter::add(const std::int16_t* samples, int frames) {
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      const double x = samples[2 * i + c] / 32768.0;
      const double y = high_[c].run(shelf_[c].run(x));
      sum_ += y * y;
    }
    if (++inHop_ < hop_) continue;
    hops_.push_back(sum_ / hop_);
    sum_ = 0;
    inHop_ = 0;
    if (hops_.size() >= 4) {
      const std::size_t n = hops_.size();
      const double block = (hops_[n - 1] + hops_[n - 2] + hops_[n - 3] + hops_[n - 4]) / 4;
      // Kept as power beside the LUFS value, because the gated mean averages power, not decibels.
      blocks_.push_back(block);
      momentary_.push_back(toLufs(block));
    }
  }
}

double LoudnessMeter::momentaryMax() const {
  return momentary_.empty() ? -std::numeric_limits<double>::infinity()
                            : *std::max_element(momentary_.begin(), momentary_.end());
}

double LoudnessMeter::integrated() const {
  // Mean power of the blocks louder than the gate, or 0 when none is.
  auto meanAbove = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double b : blocks_)
      if (toLufs(b) > gate) {
        sum += b;
        ++n;
      }
    return n ? sum / n : 0.0;
  };
  const double ungated = meanAbove(-70);
  if (ungated <= 0) return -std::numeric_limits<double>::infinity();
  // The second gate hangs on the first mean: at -20 LUFS, blocks at or below -30 drop out.
  return toLufs(meanAbove(toLufs(ungated) - 10));
}

}  // namespace desktop
