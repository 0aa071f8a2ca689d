/*
 * Checks behaviours that turn or drift objects, mostly by comparing the angle before and after a
 * frame of known length. The show piece is driven through a fixture that feeds touches and returns
 * the turn per frame; the others are set up inactive, activated and stepped. The main distinction
 * is between amounts applied per frame and rates scaled by frame time, which is why frame lengths
 * are given explicitly where it matters.
 */
#include "motion/spinners.h"

#include <gtest/gtest.h>

#include "engine/math.h"
#include "motion/cameras.h"
#include "motion/rotatescript.h"
#include "motion_support.h"

using engine::SceneObject;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec3;
using motion_test::angleStep;
using testing_support::TestWorld;

namespace {

constexpr float k30Fps = 1.0f / 30.0f;

class RotateTest : public ::testing::Test {
 protected:
  // One frame at 30 fps; returns how far the piece turned about its vertical axis.
  float frame(std::vector<Touch> touches = {}) {
    // The list is replaced for each frame, so a call without touches also lifts the fingers of the
    // previous one.
    w.engine().input().touches = std::move(touches);
    const float before = piece.localEulerAngles().y;
    w.frames(1, k30Fps);
    // The wrapped difference keeps a turn across 0 small: from 359.5 to 0.5 counts as +1, not
    // -359.
    return angleStep(before, piece.localEulerAngles().y);
  }
  // A whole swipe takes three frames, one per phase. The piece keeps turning meanwhile, so callers
  // measure the direction in the frames after it.
  void swipe(float fromX, float toX) {
    frame({{0, {fromX, 200}, TouchPhase::Began}});
    frame({{0, {(fromX + toX) / 2, 220}, TouchPhase::Moved}});
    frame({{0, {toX, 240}, TouchPhase::Ended}});
  }

  // Members are initialised in declaration order, and each one here needs the one above it.
  TestWorld w{{.physics = false}};
  SceneObject& piece = w.object("ShowPiece");
  Rotate& rotate = w.add<Rotate>(piece);
};

TEST_F(RotateTest, StartsAtThirtyDegreesPerSecondInNormalTime) {
  // Time is stopped beforehand to show that the behaviour itself sets the scale back to 1. That
  // first frame is not measured.
  w.engine().setTimeScale(0.0f);
  frame();
  EXPECT_FLOAT_EQ(w.engine().time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(rotate.speed, 30.0f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(frame(), 1.0f, 1e-3f) << "one degree per frame at 30 fps";
}

TEST_F(RotateTest, SwipesPickTheDirectionAndItLastsUntilTheNextSwipe) {
  frame();
  struct Swipe {
    const char* label;
    float fromX, toX;
    float stepAfter;
  };
  // Only the sign of the x change counts: a move of one unit, 250 to 249, is already a left swipe,
  // and a tap with no change turns the piece as a right swipe does.
  const Swipe swipes[] = {
      {"right", 100, 300, -1}, {"left", 300, 100, +1}, {"tap", 200, 200, -1}, {"left again", 250, 249, +1}};
  for (const Swipe& s : swipes) {
    swipe(s.fromX, s.toX);
    EXPECT_FLOAT_EQ(rotate.initialPos.x, s.fromX) << s.label;
    EXPECT_FLOAT_EQ(rotate.finalPos.x, s.toX) << s.label;
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(frame(), s.stepAfter, 1e-3f) << s.label;
  }
  // Only the first touch steers: a second finger swiping right changes nothing.
  frame({{0, {300, 200}, TouchPhase::Stationary}, {1, {10, 200}, TouchPhase::Began}});
  // The last swipe left the direction at +1. Had the second finger's path from 10 to 300 been
  // read, it would now be -1.
  frame({{0, {300, 200}, TouchPhase::Stationary}, {1, {300, 200}, TouchPhase::Ended}});
  EXPECT_NEAR(frame(), +1, 1e-3f);
}

TEST(rotatescript, SpinsAboutItsOwnAxesUntilDisabled) {
  TestWorld w{{.physics = false}};
  SceneObject& wheel = w.object("Wheel");
  const engine::Quat start = engine::eulerDegrees({10, 20, 30});
  wheel.setRotation(start);
  auto& spin = motion_test::addInactive<rotatescript>(w, wheel);
  spin.xAngle = 4;
  spin.yAngle = 5;
  spin.zAngle = 6;
  wheel.setActive(true);
  w.frames(2);
  // Multiplying on the right applies each step about the wheel's own axes. Two frames give two
  // full steps, with no scaling by frame time.
  EXPECT_TRUE(motion_test::sameRotation(
      wheel.rotation(), start * engine::eulerDegrees({4, 5, 6}) * engine::eulerDegrees({4, 5, 6})));

  // A destroyed enemy switches it off on its wreck parts: the part then keeps its rotation.
  spin.setEnabled(false);
  const engine::Quat frozen = wheel.rotation();
  w.frames(5);
  EXPECT_TRUE(motion_test::sameRotation(wheel.rotation(), frozen));
}

// The same scene runs one frame of 1/60 s and one of 1/10 s. The first four objects must end in
// the same place both times; the carousel alone follows the frame time, turning 0.5 degrees in the
// short frame and 3 in the long one.
TEST(PerFrameMotion, FixedAmountsIgnoreFrameTimeAndRatesPerSecondFollowIt) {
  for (float dt : {1.0f / 60.0f, 1.0f / 10.0f}) {
    SCOPED_TRACE(dt);
    TestWorld w{{.physics = false}};

    SceneObject& rotor = w.object("Rotor");
    rotor.setLocalEulerAngles({0, 10, 0});
    auto& heli = motion_test::addInactive<helirotations>(w, rotor);
    heli.y = 3;
    rotor.setActive(true);

    SceneObject& drifter = w.object("Drifter");
    drifter.setRotation(engine::eulerDegrees({0, 90, 0}));  // its forward is world +x
    auto& drift = motion_test::addInactive<moveinforwardss>(w, drifter);
    drift.z = 2;
    drifter.setActive(true);

    SceneObject& centre = w.object("Centre");
    centre.setPosition({5, 0, 0});
    SceneObject& orbiter = w.object("Orbiter");
    orbiter.setPosition({5, 0, 10});
    // The orbiter starts 10 units along z from its centre, so a 90 degree step takes it to 10
    // units along x, at (15, 0, 0).
    auto& orbit = motion_test::addInactive<cemraroation>(w, orbiter);
    orbit.target = centre.ref();
    orbit.rotationangle = 90;
    orbiter.setActive(true);

    SceneObject& slowCam = w.object("SlowCamera");
    slowCam.setPosition({5, 0, 10});
    w.add<Cameramove>(slowCam).Target = centre.ref();  // keeps its default of 0.5 degrees per frame

    SceneObject& carousel = w.object("Carousel");
    carousel.setPosition({0, 1, 10});
    w.add<rotationz>(carousel);

    w.frames(1, dt);
    EXPECT_NEAR(rotor.localEulerAngles().y, 13, 1e-3f);
    EXPECT_NEAR(glm::distance(drifter.position(), Vec3(2, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(orbiter.position(), Vec3(15, 0, 0)), 0, 1e-4f);
    EXPECT_NEAR(angleStep(0, motion_test::heading(orbiter.forward())), 90, 1e-3f) << "turns with its orbit";
    // Measured from the centre, since the camera circles that point and not the origin.
    EXPECT_NEAR(angleStep(0, motion_test::heading(slowCam.position() - centre.position())), 0.5f, 1e-3f);
    EXPECT_NEAR(angleStep(0, motion_test::heading(carousel.position())), 30 * dt, 1e-3f);
    EXPECT_NEAR(carousel.position().y, 1, 1e-6f) << "about the world up axis through the origin";
  }
}

}  // namespace
