#pragma once
// Loudness of a stereo mix as a listener hears it: K-weighted (a high shelf for the head, a
// high-pass for what the ear does not count), in 400 ms blocks a tenth of a second apart. The
// momentary loudness is one block's; the integrated loudness is the whole run's, gated as
// the broadcast meters gate it (blocks below -70 LUFS, then those 10 LU below the mean of the
// rest, are left out). LUFS: 0 is a full-scale sine in one channel, about -3 one in both.
#include <cstdint>
#include <vector>

namespace desktop {

class LoudnessMeter {
 public:
  explicit LoudnessMeter(int sampleRate);

  // Interleaved left, right.
  void add(const std::int16_t* samples, int frames);

  // Momentary loudness of each complete block so far, in order, a tenth of a second apart;
  // block i ends at (i + 4) tenths.
  const std::vector<double>& momentary() const { return momentary_; }
  double momentaryMax() const;
  // Of all that was added; -inf when nothing passes the gates.
  double integrated() const;

 private:
  struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x);
  };
  int hop_;
  Biquad shelf_[2], high_[2];
  double sum_ = 0;  // weighted power of the tenth under way, both channels
  int inHop_ = 0;
  std::vector<double> hops_;  // power of each complete tenth
  std::vector<double> blocks_;
  std::vector<double> momentary_;
};

}  // namespace desktop
