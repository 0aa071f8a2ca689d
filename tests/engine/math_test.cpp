#include "engine/math.h"

#include <gtest/gtest.h>

namespace {

// Headings wrap into (-180, 180]: a half turn either way is +180, whole turns fall away, and the
// turn between two headings takes the shorter way round across the 0/360 seam.
TEST(Math, HeadingsWrapTheShorterWayRound) {
  const std::pair<float, float> wraps[] = {
      {0, 0},     {180, 180},       {-180, 180},   {180.5f, -179.5f}, {-180.5f, 179.5f}, {359, -1},
      {-359, 1},  {360, 0},         {-360, 0},     {540, 180},        {-540, 180},       {725, 5},
      {-725, -5}, {36000.5f, 0.5f}, {-36090, -90}, {1e7f, 280 - 360},
  };
  for (auto [in, out] : wraps) EXPECT_FLOAT_EQ(engine::wrapDegrees180(in), out) << in;

  struct Turn {
    float from, to, delta;
  };
  const Turn turns[] = {
      {350, 10, 20},  {10, 350, -20}, {-170, 170, -20}, {170, -170, 20}, {0, 180, 180},
      {0, -180, 180}, {90, -90, 180}, {720, 45, 45},    {45, 45, 0},
  };
  for (const Turn& t : turns)
    EXPECT_FLOAT_EQ(engine::headingDelta(t.from, t.to), t.delta) << t.from << " to " << t.to;
}

}  // namespace
