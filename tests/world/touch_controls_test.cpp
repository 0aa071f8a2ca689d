#include "world/flight/touch_controls.h"

#include <gtest/gtest.h>

#include "engine/math.h"
#include "world_support.h"

namespace {

using engine::Touch;
using engine::TouchPhase;
using world::TouchControls;
using world_test::TestWorld;

// The game's layout: sticks of radius 110 reference pixels 170 in from the bottom corners, the fire
// button (radius 70) above the right stick.
struct Controls {
  TestWorld w;
  TouchControls* touch = nullptr;
  Controls() {
    auto& holder = w.object("TouchControls");
    holder.setActive(false);
    auto place = [&](const char* name, engine::Vec2 anchor, engine::Vec2 centre, float half) {
      auto& o = w.object(name, &holder);
      auto& r = o.addComponent<engine::UiRect>();
      r.anchorMin = r.anchorMax = anchor;
      r.offsetMin = centre - engine::Vec2{half, half};
      r.offsetMax = centre + engine::Vec2{half, half};
      return o.ref();
    };
    touch = &w.add<TouchControls>(holder);
    touch->steerStick = place("SteerStick", {0, 1}, {170, -170}, 110);
    touch->climbStick = place("ClimbStick", {1, 1}, {-170, -170}, 110);
    touch->fireButton = place("FireButton", {1, 1}, {-170, -400}, 70);
    holder.setActive(true);
    w.frames(1);
  }
  // One frame with these touches on a screen of the given size.
  void frame(std::vector<Touch> touches, int width = 1280, int height = 720) {
    w.frames(1);
    w.engine().input().touches = std::move(touches);
    touch->sample(w.engine().input(), width, height);
  }
};

TEST(TouchControls, SticksFollowTheirOwnTouchesAndLetGo) {
  Controls c;
  // A finger on the steering stick's right edge steers fully right; up the screen is up.
  c.frame({{7, {280, 550}, TouchPhase::Began}});
  EXPECT_FLOAT_EQ(c.touch->steer.x, 1.0f);
  c.frame({{7, {170, 495}, TouchPhase::Moved}});
  EXPECT_NEAR(c.touch->steer.x, 0.0f, 1e-5f);
  EXPECT_NEAR(c.touch->steer.y, 0.5f, 1e-5f);
  // Far past the edge reads as full, not more.
  c.frame({{7, {900, 550}, TouchPhase::Moved}});
  EXPECT_NEAR(glm::length(c.touch->steer), 1.0f, 1e-5f);
  // A second finger takes the climb stick and the fire button without disturbing the first.
  c.frame({{7, {900, 550}, TouchPhase::Stationary},
           {8, {1110, 440}, TouchPhase::Began},
           {9, {1110, 320}, TouchPhase::Began}});
  EXPECT_NEAR(c.touch->climb.y, 1.0f, 1e-5f);
  EXPECT_TRUE(c.touch->fireHeld);
  EXPECT_NEAR(glm::length(c.touch->steer), 1.0f, 1e-5f);
  // The steering finger ends; the climb finger vanishes without an end (focus lost).
  c.frame({{7, {900, 550}, TouchPhase::Ended}, {9, {1110, 320}, TouchPhase::Stationary}});
  EXPECT_EQ(c.touch->steer, (engine::Vec2{0, 0}));
  EXPECT_EQ(c.touch->climb, (engine::Vec2{0, 0}));
  EXPECT_TRUE(c.touch->fireHeld);
  c.frame({});
  EXPECT_FALSE(c.touch->fireHeld);
}

TEST(TouchControls, ATouchBegunElsewhereTakesNoControl) {
  Controls c;
  c.frame({{1, {640, 360}, TouchPhase::Began}});
  // Dragged onto the stick afterwards, it still owns nothing.
  c.frame({{1, {170, 550}, TouchPhase::Moved}});
  c.frame({{1, {250, 550}, TouchPhase::Moved}});
  EXPECT_EQ(c.touch->steer, (engine::Vec2{0, 0}));
  EXPECT_FALSE(c.touch->fireHeld);
}

TEST(TouchControls, TheLayoutScalesWithTheScreen) {
  Controls c;
  // On a 2560x1440 screen everything is twice as far in and twice as big.
  c.frame({{1, {340 + 220, 1100}, TouchPhase::Began}}, 2560, 1440);
  EXPECT_FLOAT_EQ(c.touch->steer.x, 1.0f);
}

// At the end of a frame a touch that ended is gone and the others stand still until they move.
TEST(InputState, TouchesAgeAtTheEndOfAFrame) {
  engine::InputState input;
  input.touches = {
      {1, {0, 0}, TouchPhase::Began}, {2, {0, 0}, TouchPhase::Ended}, {3, {0, 0}, TouchPhase::Moved}};
  input.clearFrameEvents();
  ASSERT_EQ(input.touches.size(), 2u);
  EXPECT_EQ(input.touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touches[1].id, 3);
  EXPECT_EQ(input.touches[1].phase, TouchPhase::Stationary);
}

}  // namespace
