/*
 * Feeds hand-made frame times in milliseconds to the frame statistics and the automatic render
 * scale, so the results depend on no clock or window.
 */
#include "frame_timing.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(FrameStats, MeanPercentileAndTheTimedemoLine) {
  FrameStats s;
  // 99 frames of 10 ms and one of 50 ms make 1040 / 100 = 10.4 ms, and 1000 / 10.4 is 96.2 fps.
  for (int i = 1; i <= 100; ++i) s.add(i == 100 ? 50.0 : 10.0);
  EXPECT_NEAR(s.mean(), 10.4, 1e-9);
  EXPECT_EQ(s.percentile(0.99), 10.0);  // the 99th of 100 sorted times
  EXPECT_EQ(s.percentile(1.0), 50.0);
  EXPECT_EQ(s.timedemoLine("level1"),
            "timedemo level1: 100 frames, mean 10.40 ms, p99 10.00 ms, 96.2 fps");
  EXPECT_EQ(FrameStats{}.percentile(0.99), 0);
}

TEST(AutoScale, DropsWhenSlowHoldsItsFloorAndClimbsBackWhenThereIsRoom) {
  AutoScale a;
  a.targetFps = 60;
  a.minScale = 0.5f;
  for (int i = 0; i < 20; ++i) a.update(40);
  EXPECT_EQ(a.scale(), 0.5f);
  for (int i = 0; i < 20; ++i) a.update(16);
  EXPECT_EQ(a.scale(), 0.5f);  // within the budget: no change
  for (int i = 0; i < 400; ++i) a.update(5);
  EXPECT_EQ(a.scale(), 1.0f);
}

}  // namespace
}  // namespace desktop
