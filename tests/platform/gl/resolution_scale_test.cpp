#include "platform/gl/resolution_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using gl::ResolutionScale;

constexpr float kTarget = 1.0f / 30.0f;

// Feeds `count` frames of `seconds` each; returns how many times the scale changed.
int feed(ResolutionScale& r, int count, float seconds) {
  int changes = 0;
  for (int i = 0; i < count; ++i) changes += r.frame(seconds) ? 1 : 0;
  return changes;
}

TEST(ResolutionScale, StartsAtTheNearestStepOfAStoredScale) {
  struct Case {
    float stored;
    float expected;
  } cases[] = {
      {1.0f, 1.0f},
      {0.5f, 0.55f},
      {0.36f, 0.35f},
      {0.1f, 0.35f},
      {7.0f, 1.0f},
      {-1.0f, 0.35f},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f},
      {std::numeric_limits<float>::infinity(), 1.0f},
  };
  for (const Case& c : cases) {
    ResolutionScale r(kTarget);
    r.start(c.stored);
    EXPECT_FLOAT_EQ(r.scale(), c.expected) << "stored " << c.stored;
  }
}

TEST(ResolutionScale, LongFramesStepDownOneStepAtATimeToTheLowest) {
  ResolutionScale r(kTarget);
  // A weak phone at 10 frames a second: one step per settled second or so, never below the last.
  EXPECT_EQ(feed(r, 29, 0.1f), 0) << "no change before the average has settled";
  EXPECT_TRUE(r.frame(0.1f));
  EXPECT_FLOAT_EQ(r.scale(), ResolutionScale::kSteps[1]);
  feed(r, 1000, 0.1f);
  EXPECT_FLOAT_EQ(r.scale(), ResolutionScale::kSteps[ResolutionScale::kStepCount - 1]);
}

TEST(ResolutionScale, FramesNearTheTargetKeepTheScale) {
  // Between quick and long (a phone just making its frame rate) nothing moves either way.
  ResolutionScale r(kTarget);
  r.start(0.7f);
  EXPECT_EQ(feed(r, 2000, kTarget), 0);
  EXPECT_EQ(feed(r, 2000, kTarget * 0.8f), 0);
  EXPECT_FLOAT_EQ(r.scale(), 0.7f);
}

TEST(ResolutionScale, QuickFramesInARowStepBackUpAndAStallSaysNothing) {
  ResolutionScale r(kTarget);
  r.start(0.35f);
  feed(r, 119, kTarget * 0.3f);
  EXPECT_FLOAT_EQ(r.scale(), 0.35f) << "one step up needs a long run of quick frames";
  // A stall (a tab in the background) neither steps down nor breaks the run of quick frames.
  EXPECT_FALSE(r.frame(2.0f));
  EXPECT_TRUE(r.frame(kTarget * 0.3f));
  EXPECT_FLOAT_EQ(r.scale(), 0.45f);
  // One slow frame in the run starts the count again.
  feed(r, 100, kTarget * 0.3f);
  r.frame(kTarget);
  EXPECT_EQ(feed(r, 100, kTarget * 0.3f), 0);
  feed(r, 2000, kTarget * 0.3f);
  EXPECT_FLOAT_EQ(r.scale(), 1.0f);
}

}  // namespace
