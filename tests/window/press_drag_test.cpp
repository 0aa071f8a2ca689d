// A press on a scroll group or grid: when it becomes a drag, how far each frame scrolls, and that the
// release after a drag clicks nothing while the release after a press does.
#include "platform/sdl/press_drag.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Hold {
  float y, dy;
};

TEST(PressDragTest, APressBecomesADragPastTheThresholdUpOrDown) {
  struct Case {
    const char* what;
    std::vector<Hold> holds;  // the pointer's height each frame it is held, pressed at 100
    float scrolled;           // the sum of what the frames scroll by
    bool drag;
  };
  const Case cases[] = {
      {"a still press", {{100, 0}, {100, 0}}, 0, false},
      {"a jitter within the threshold", {{105, 5}, {95, -10}, {112, 17}}, 0, false},
      {"down past it: the crossing frame scrolls too", {{108, 8}, {113, 5}, {120, 7}}, 12, true},
      {"up past it", {{90, -10}, {87, -3}}, -3, true},
      {"back near the start stays a drag", {{130, 30}, {101, -29}, {100, -1}}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sdl::PressDrag d{7, {}, 100, false};
    float scrolled = 0;
    for (const Hold& h : c.holds) scrolled += d.follow(h.y, h.dy);
    EXPECT_FLOAT_EQ(scrolled, c.scrolled);
    d.letGo();
    EXPECT_FALSE(d.holding());
    EXPECT_EQ(d.moved, c.drag) << "the release clicks exactly when the press did not become a drag";
  }
}

TEST(PressDragTest, NothingHeldScrollsNothing) {
  sdl::PressDrag d;
  EXPECT_FALSE(d.holding());
  EXPECT_EQ(d.follow(500, 40), 0);
  EXPECT_FALSE(d.moved);
  // Let go after a drag: further movement scrolls nothing.
  d = {3, {}, 0, false};
  EXPECT_EQ(d.follow(50, 50), 50);
  d.letGo();
  EXPECT_EQ(d.follow(90, 40), 0);
}

}  // namespace
