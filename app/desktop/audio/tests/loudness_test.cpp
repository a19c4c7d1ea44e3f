// The loudness meter against signals whose loudness is known: a 1 kHz sine at -23 dBFS in both
// channels reads -23 LUFS, in one channel 3 LU less, and the gates leave out silence and what is
// far below the rest.
#include "loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace desktop {
namespace {

constexpr int kRate = 48000;

// `seconds` of a 1 kHz sine at `dbfs` (peak) in the left channel, and in the right when `both`.
void sine(LoudnessMeter& m, double seconds, double dbfs, bool both = true) {
  const auto n = static_cast<std::size_t>(seconds * kRate);
  std::vector<std::int16_t> s(2 * n);
  const double a = 32767 * std::pow(10.0, dbfs / 20);
  for (std::size_t i = 0; i < n; ++i) {
    const auto v =
        static_cast<std::int16_t>(std::lround(a * std::sin(2 * M_PI * 1000.0 * i / kRate)));
    s[2 * i] = v;
    s[2 * i + 1] = both ? v : 0;
  }
  m.add(s.data(), static_cast<int>(n));
}

TEST(Loudness, KnownSignalsReadTheirLoudness) {
  struct Part {
    double seconds, dbfs;
  };
  struct Case {
    const char* what;
    std::vector<Part> parts;
    bool both;
    double integrated, momentaryMax;
  } cases[] = {
      {"-23 dBFS in both channels", {{10, -23}}, true, -23, -23},
      {"-33 dBFS", {{10, -33}}, true, -33, -33},
      {"one channel", {{10, -23}}, false, -26.01, -26.01},
      {"silence below -70 is left out", {{10, -23}, {10, -80}}, true, -23, -23},
      {"16 LU below the rest is left out", {{10, -20}, {10, -36}}, true, -20, -20},
      {"8 LU below is kept: the mean power", {{10, -20}, {10, -28}}, true, -22.37, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoudnessMeter m(kRate);
    for (const Part& p : c.parts) sine(m, p.seconds, p.dbfs, c.both);
    EXPECT_NEAR(m.integrated(), c.integrated, 0.15);
    EXPECT_NEAR(m.momentaryMax(), c.momentaryMax, 0.15);
  }
}

TEST(Loudness, NothingAddedHasNoLoudness) {
  LoudnessMeter m(kRate);
  EXPECT_TRUE(std::isinf(m.integrated()) && m.integrated() < 0);
  EXPECT_TRUE(m.momentary().empty());
  sine(m, 0.3, -23);
  EXPECT_TRUE(m.momentary().empty()) << "a block is 400 ms";
  sine(m, 0.1, -23);
  EXPECT_EQ(m.momentary().size(), 1u);
}

}  // namespace
}  // namespace desktop
