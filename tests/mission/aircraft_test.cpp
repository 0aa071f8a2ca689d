// Passing aircraft: each clone starts on a drawn spawn point with its heading, flies on game time and
// is removed once it has left the map.
#include <gtest/gtest.h>

#include "combat/combat_support.h"
#include "mission/planeactivations.h"
#include "motion/aircraft_flight.h"

namespace {

using combat_test::TempAssets;
using combat_test::TestWorld;

// At 60 units per second and 60 frames per second the plane gains one unit of x per frame: 60
// after the first run, 99 after 39 more, then past the half size of 100 within the last two. Its z
// of 90 stays inside the limit, so x alone decides the removal.
TEST(Aircraft, FliesOnItsHeadingOnGameTimeAndIsRemovedOffTheMap) {
  TestWorld w({.physics = false});
  auto& plane = w.object("Plane");
  plane.setActive(false);
  plane.setPosition({0, 50, 90});
  plane.setRotation(engine::eulerDegrees({0, 90, 0}));  // heading +x
  auto& flight = w.add<AircraftFlight>(plane);
  flight.speed = 60;
  flight.mapHalfSize = 100;
  // The handle is taken while the plane exists, because the plain reference can't be used once the
  // object is removed; the handle then yields null.
  const engine::ObjectRef handle = plane.ref();
  plane.setActive(true);
  w.frames(60);
  combat_test::expectNear(plane.position(), {60, 50, 90}, 1e-2f);
  // With time scale zero, 120 frames pass but no game time, so the position must not change.
  w.engine().setTimeScale(0);
  w.frames(120);
  combat_test::expectNear(plane.position(), {60, 50, 90}, 1e-2f);
  w.engine().setTimeScale(1);
  w.frames(39);  // x 99: still over the map
  ASSERT_TRUE(handle.get());
  w.frames(2);
  EXPECT_FALSE(handle.get());
}

TEST(Aircraft, EachOfAWaveStartsOnTheDrawnSpawnPointWithItsHeading) {
  TempAssets assets({{"A0", combat_test::markerTemplate("A0")},
                     {"A1", combat_test::markerTemplate("A1")},
                     {"A2", combat_test::markerTemplate("A2")},
                     {"A3", combat_test::markerTemplate("A3")}});
  TestWorld w({.physics = false, .assetsDir = assets.dir()});
  auto& holder = w.object("Aircraft");
  holder.setActive(false);
  auto& waves = w.add<planeactivations>(holder);
  for (int k = 0; k < 4; ++k) waves.planess.push_back({"A" + std::to_string(k)});
  // Each point has its own position and heading, from 0 to 240 degrees, so a clone that matches
  // both can have come from one point only.
  for (int i = 0; i < 25; ++i) {
    auto& point = w.object("Spawn" + std::to_string(i));
    point.setPosition({float(i) * 10, 50, 0});
    point.setRotation(engine::eulerDegrees({0, float(i) * 10, 0}));
    waves.planepos.push_back(point.ref());
  }
  holder.setActive(true);
  w.frames(1);
  // The four operations by hand, in wave order, rather than waiting 16 s.
  const std::string names[] = {"A0", "A1", "A2", "A3"};
  for (int k = 0; k < 4; ++k) {
    const engine::OperationInfo* step = waves.classInfo().operation("plannes" + std::to_string(k));
    ASSERT_TRUE(step);
    step->call(waves, {});
    w.frames(1);
    // aa holds the index drawn by the call just made. The range is asserted first because a
    // negative value cast to size_t would index far outside planepos.
    ASSERT_GE(waves.aa, 0);
    ASSERT_LT(waves.aa, 25);
    engine::SceneObject* clone = combat_test::findNamed(w.engine(), names[k]);
    ASSERT_TRUE(clone) << names[k];
    const engine::SceneObject* point = waves.planepos[static_cast<size_t>(waves.aa)].get();
    combat_test::expectNear(clone->position(), point->position());
    EXPECT_NEAR(clone->localEulerAngles().y, point->localEulerAngles().y, 1e-2f);
  }
}

}  // namespace
