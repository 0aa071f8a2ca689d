#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math.h"
#include "state/keys.h"
#include "world/flight/flight_controller.h"
#include "world/flight/follow_camera.h"
#include "world_support.h"

namespace {

using world::FlightController;
using world_test::makeDragon;
using world_test::TestWorld;

struct LimitCase {
  const char* name;
  engine::Vec3 start;
  float headingDegrees;
  float horizontal, vertical;
  bool boost;
  float seconds;
};

// Whatever the stick says, the dragon never flips, never leaves the map and stays between the
// ground and the ceiling.
TEST(FlightController, StaysWithinItsLimitsWhateverTheStick) {
  const LimitCase cases[] = {
      {"climb hard", {0, 30, 0}, 0, 0, 1, false, 30},
      {"dive hard", {0, 120, 0}, 0, 0, -1, true, 15},
      {"dive hard in a tight turn", {0, 60, 0}, 90, 1, -1, false, 20},
      {"straight out over the edge", {450, 40, 0}, 90, 0, 0, true, 30},
      {"turning away from the middle at a corner", {520, 40, 520}, 45, -1, 0.3f, false, 30},
  };
  for (const LimitCase& c : cases) {
    TestWorld w;
    auto& dragon = makeDragon(w, c.start, c.headingDegrees);
    auto& flight = w.add<FlightController>(dragon);
    dragon.setActive(true);
    auto& input = w.engine().input();
    input.horizontal = c.horizontal;
    input.vertical = c.vertical;
    input.boostHeld = c.boost;
    float lowest = 1e9f, highest = -1e9f, widest = 0;
    for (int f = 0; f < static_cast<int>(c.seconds * 60); ++f) {
      w.frames(1);
      const engine::Vec3 p = dragon.position();
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
      widest = std::max({widest, std::abs(p.x), std::abs(p.z)});
      ASSERT_GT(dragon.up().y, 0.5f) << c.name << ": flipped at frame " << f;
      ASSERT_LE(std::abs(flight.pitchDegrees()), flight.maxPitch + 1e-3f) << c.name;
      ASSERT_LE(std::abs(flight.bankDegrees()), flight.maxBank + 1e-3f) << c.name;
    }
    EXPECT_GE(lowest, flight.minHeight - 0.5f) << c.name;
    EXPECT_LE(highest, flight.maxHeight + 0.5f) << c.name;
    EXPECT_LE(widest, flight.mapHalfSize + 1.0f) << c.name;
    // It keeps flying: the body moves at a flying speed, not stuck against a limit.
    EXPECT_GT(glm::length(dragon.component<engine::RigidBody>()->velocity()), flight.cruiseSpeed * 0.5f)
        << c.name;
  }
}

struct SettingsCase {
  const char* name;
  int invert;         // stored "flightInvertPitch"
  float sensitivity;  // stored "flightSensitivity"
  float climbSign;    // of the height change with the stick pushed up
  float turnFactor;   // turn against the default sensitivity
};

// The player's settings in the store shape the stick: inverted pitch dives on stick up, and the
// sensitivity scales the turn; a stored sensitivity that is not sensible counts as the default.
TEST(FlightController, SettingsInvertPitchAndScaleTheTurn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const SettingsCase cases[] = {
      {"defaults", 0, 1, 1, 1},
      {"inverted", 1, 1, -1, 1},
      {"twice as sensitive", 0, 2, 1, 2},
      {"half as sensitive", 0, 0.5f, 1, 0.5f},
      {"sensitivity not a number", 0, nan, 1, 1},
      {"sensitivity far too high", 0, 50, 1, 1},
  };
  auto run = [](int invert, float sensitivity, float horizontal, float vertical, float seconds) {
    TestWorld w;
    w.store().setInt(keys::flightInvertPitch, invert);
    w.store().setFloat(keys::flightSensitivity, sensitivity);
    auto& dragon = makeDragon(w, {0, 60, 0}, 0);
    w.add<FlightController>(dragon);
    dragon.setActive(true);
    w.engine().input().horizontal = horizontal;
    w.engine().input().vertical = vertical;
    w.frames(static_cast<int>(seconds * 60));
    return std::pair{dragon.position().y - 60.0f, world_test::heading(dragon.forward())};
  };
  const float baseTurn = run(0, 1, 1, 0, 0.5f).second;
  ASSERT_GT(baseTurn, 5.0f);
  for (const SettingsCase& c : cases) {
    const float climb = run(c.invert, c.sensitivity, 0, 1, 1.0f).first;
    EXPECT_GT(climb * c.climbSign, 1.0f) << c.name << ": height change " << climb;
    const float turn = run(c.invert, c.sensitivity, 1, 0, 0.5f).second;
    EXPECT_NEAR(turn / baseTurn, c.turnFactor, 0.05f) << c.name;
  }
}

// Boost lasts its time, then the dragon is back at cruising speed until the button is let go.
TEST(FlightController, BoostRunsOutAndRefills) {
  TestWorld w;
  auto& dragon = makeDragon(w, {0, 60, 0}, 0);
  auto& flight = w.add<FlightController>(dragon);
  dragon.setActive(true);
  w.engine().input().boostHeld = true;
  w.frames(30);
  EXPECT_FLOAT_EQ(flight.speed(), flight.boostSpeed);
  w.frames(static_cast<int>(flight.boostSeconds * 60));
  EXPECT_FLOAT_EQ(flight.speed(), flight.cruiseSpeed);
  // Still held once spent, it does not flicker back on as it refills.
  for (int f = 0; f < 120; ++f) {
    w.frames(1);
    ASSERT_FLOAT_EQ(flight.speed(), flight.cruiseSpeed) << "frame " << f;
  }
  w.engine().input().boostHeld = false;
  w.frames(static_cast<int>(flight.boostRecharge * 60) + 2);
  EXPECT_FLOAT_EQ(flight.boost, 1.0f);
}

// A bump that turns the body (a contact's spin) does not become the dragon's heading: with the
// stick centred it flies on the way it was going, and its track does not curve.
TEST(FlightController, ABumpDoesNotSetTheDragonSpinning) {
  TestWorld w;
  auto& dragon = makeDragon(w, {0, 60, 0}, 0);
  auto& flight = w.add<FlightController>(dragon);
  flight.faceFirstTarget = false;
  dragon.setActive(true);
  w.frames(5);
  for (int f = 0; f < 60; ++f) {
    // Turned 5 degrees between frames, as a spinning body would be.
    dragon.setRotation(dragon.rotation() * engine::eulerDegrees({0, 5, 0}));
    w.frames(1);
  }
  const engine::Vec3 facing = dragon.forward();
  EXPECT_NEAR(world_test::heading(facing), 0.0f, 1.0f);
  EXPECT_NEAR(dragon.position().x, 0.0f, 1.0f);
}

// When the level has failed the flight lets go: the dragon falls instead of flying on.
TEST(FlightController, AFailedLevelLetsTheDragonFall) {
  TestWorld w;
  auto& dragon = makeDragon(w, {0, 60, 0}, 0);
  w.add<FlightController>(dragon);
  dragon.setActive(true);
  w.frames(10);
  w.store().setInt(keys::CompleteFailed, keys::kFailure);
  w.frames(60);
  EXPECT_TRUE(dragon.component<engine::RigidBody>()->useGravity);
  EXPECT_LT(dragon.component<engine::RigidBody>()->velocity().y, -5.0f);
}

// A missile's kick swings the shake rig, the follow camera shows the swing, and both settle back
// within about a second.
TEST(FollowCamera, AKickShakesTheViewAndSettles) {
  TestWorld w;
  auto& dragon = makeDragon(w, {0, 60, 0}, 0);
  dragon.setActive(true);
  auto& rig = w.object("ShakeRig");
  rig.setActive(false);
  rig.setPosition({0, 200, 0});
  auto& body = rig.addComponent<engine::RigidBody>();
  body.mass = 2000;
  body.useGravity = false;
  w.add<world::ShakeSpring>(rig);
  rig.setActive(true);
  auto& cam = w.object("CameraRig");
  cam.setActive(false);
  auto& follow = w.add<world::FollowCamera>(cam);
  follow.shake = rig.ref();
  cam.setActive(true);
  w.frames(5);
  const engine::Vec3 still = cam.position();
  EXPECT_NEAR(glm::length(still - follow.wantedPosition(dragon)), 0.0f, 1e-3f);

  body.addForce({0, 30000, 0}, engine::ForceMode::Impulse);
  float widest = 0;
  for (int f = 0; f < 18; ++f) {
    w.frames(1);
    widest = std::max(widest, glm::length(cam.position() - still));
  }
  EXPECT_GT(widest, 0.3f) << "the kick did not show";
  w.frames(48);  // a little over a second after the kick
  EXPECT_LT(glm::length(cam.position() - still), 0.05f);
  EXPECT_LT(glm::length(rig.position() - engine::Vec3{0, 200, 0}), 0.05f);
}

}  // namespace
