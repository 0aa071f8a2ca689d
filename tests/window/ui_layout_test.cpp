// Screen rectangles from anchors and offsets, and the finger-sized press area of a button.
#include "platform/sdl/ui_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The checks are EXPECT, so one wrong side still lets the other three and the later cases report;
// `what` tells which case failed. A NaN side fails too, as it is near nothing.
void expectRect(const engine::Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 1e-3) << what;
  EXPECT_NEAR(r.y, y, 1e-3) << what;
  EXPECT_NEAR(r.width, w, 1e-3) << what;
  EXPECT_NEAR(r.height, h, 1e-3) << what;
}

TEST(UiLayoutTest, AnchorsAndScaledOffsets) {
  const engine::Rect screen{0, 0, 1920, 1080};  // offsets scale by 1080 / 720 = 1.5
  struct Case {
    const char* what;
    sdl::UiAnchors a;
    engine::Rect parent;
    engine::Rect want;
  };
  // In the offset parent the left edge is 100 + 0.5 * 400 + 10 * 1.5 = 315 and the right edge 500
  // - 15 = 485, hence a width of 170.
  const Case cases[] = {
      {"no rectangle fills the parent", {}, screen, {0, 0, 1920, 1080}},
      {"a centred 200x100 button",
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}},
       screen,
       {960 - 150, 540 - 75, 300, 150}},
      {"a top strip 80 high", {{0, 0}, {1, 0}, {0, 0}, {0, 80}}, screen, {0, 0, 1920, 120}},
      {"inside a parent that is not at the origin",
       {{0.5f, 0}, {1, 0.5f}, {10, 10}, {-10, -10}},
       {100, 200, 400, 300},
       {300 + 15, 200 + 15, 200 - 30, 150 - 30}},
      {"crossed corners have no area",
       {{0.6f, 0.6f}, {0.4f, 0.4f}, {0, 0}, {0, 0}},
       screen,
       {1152, 648, 0, 0}},
  };
  // The scale comes from the screen's height, not the parent's, so the 300 high parent still gets
  // 1.5.
  for (const Case& c : cases)
    expectRect(sdl::layoutRect(c.a, c.parent, 1080), c.want.x, c.want.y, c.want.width, c.want.height, c.what);
}

TEST(UiLayoutTest, NonFiniteValuesGiveAnEmptyRectangle) {
  sdl::UiAnchors a;
  a.offsetMax.x = std::numeric_limits<float>::infinity();
  expectRect(sdl::layoutRect(a, {0, 0, 100, 100}, 720), 0, 0, 0, 0, "infinite offset");
  // Start afresh, or the infinity left in offsetMax would empty the rectangle and hide what the
  // NaN does.
  a = {};
  a.anchorMin.y = std::numeric_limits<float>::quiet_NaN();
  expectRect(sdl::layoutRect(a, {0, 0, 100, 100}, 720), 0, 0, 0, 0, "NaN anchor");
}

TEST(UiLayoutTest, TouchTargetsAreAtLeastNineMillimetres) {
  // 9 mm at 254 dpi is 90 pixels; an unknown dpi counts as 96.
  EXPECT_NEAR(sdl::minTouchTargetPx(254), 90, 1e-3);
  // About 34 pixels.
  EXPECT_NEAR(sdl::minTouchTargetPx(0), 9 / 25.4f * 96, 1e-3);
  EXPECT_NEAR(sdl::minTouchTargetPx(std::numeric_limits<float>::quiet_NaN()), 9 / 25.4f * 96, 1e-3);
  // A small button grows about its centre; a large one keeps its size.
  expectRect(sdl::touchTarget({100, 100, 40, 200}, 90), 75, 100, 90, 200, "narrow button");
  // Each axis is judged alone: the 40 wide button above gains 25 on either side, while its height
  // of 200 stays.
  expectRect(sdl::touchTarget({0, 0, 300, 120}, 90), 0, 0, 300, 120, "large button");
}

}  // namespace
