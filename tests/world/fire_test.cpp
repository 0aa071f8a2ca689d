#include <gtest/gtest.h>

#include "combat/localhealthenemy.h"
#include "engine/math.h"
#include "state/keys.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/fireball.h"
#include "world_support.h"

namespace {

using world::DragonFire;
using world_test::makeDragon;
using world_test::TestWorld;

// A road vehicle with its health behaviour and a kinematic box, `distance` ahead of the origin at
// `offDegrees` to the right of straight ahead (+z).
engine::SceneObject& makeUnit(TestWorld& w, float distance, float offDegrees) {
  auto& unit = w.object("Vehicle");
  unit.setActive(false);
  unit.setTag("vehicle");
  auto& rb = unit.addComponent<engine::RigidBody>();
  rb.isKinematic = true;
  rb.useGravity = false;
  unit.colliders().push_back({engine::ColliderShape{engine::ShapeKind::Box, {0, 0, 0}, {3, 2, 6}}});
  const float a = glm::radians(offDegrees);
  unit.setPosition({distance * std::sin(a), 0, distance * std::cos(a)});
  w.add<localhealthenemy>(unit);
  return unit;
}

DragonFire& makeFiringDragon(TestWorld& w) {
  auto& dragon = makeDragon(w, {0, 0, 0}, 0);
  dragon.component<engine::RigidBody>()->isKinematic = true;  // it stays put while it fires
  return w.add<DragonFire>(dragon);
}

// Fire held for three seconds: fireballs leave at the fixed rate and, once the pool is made, the
// scene holds the same objects however long the fire goes on.
TEST(DragonFire, SteadyFireKeepsItsRateAndBuildsNothingNew) {
  TestWorld w;
  DragonFire& fire = makeFiringDragon(w);
  fire.object().setActive(true);
  w.engine().input().fireHeld = true;
  w.frames(1);
  const std::size_t objects = w.engine().objectCount();
  for (int f = 0; f < 3 * 60; ++f) {
    w.frames(1);
    ASSERT_EQ(w.engine().objectCount(), objects) << "frame " << f;
  }
  EXPECT_NEAR(fire.fired, 1 + 3 * fire.rate, 1.0f);
  // Let go: no more fireballs.
  w.engine().input().fireHeld = false;
  const int fired = fire.fired;
  w.frames(60);
  EXPECT_EQ(fire.fired, fired);
}

// A fireball reaches a unit through the physics: the unit takes the hit of its tier, the fireball is
// used up, and the next shot replaces it from the template.
TEST(DragonFire, AFireballHitsAUnitThroughPhysicsContacts) {
  TestWorld w;
  w.store().setInt(keys::levelsSelect, 30);  // 20 a hit
  DragonFire& fire = makeFiringDragon(w);
  fire.object().setActive(true);
  auto& unit = makeUnit(w, 60, 0);
  unit.setActive(true);
  w.frames(1);
  w.engine().input().fireHeld = true;
  w.frames(1);
  w.engine().input().fireHeld = false;
  w.frames(60);
  EXPECT_FLOAT_EQ(unit.behaviour<localhealthenemy>()->health, 80.0f);
  EXPECT_EQ(w.engine().findBehaviours<world::Fireball>().size(), static_cast<size_t>(fire.poolSize - 1));
  w.engine().input().fireHeld = true;
  w.frames(1);
  EXPECT_EQ(w.engine().findBehaviours<world::Fireball>().size(), static_cast<size_t>(fire.poolSize));
}

struct AssistCase {
  const char* name;
  bool assistOff;    // "flightAimAssistOff" 1
  float offDegrees;  // where the unit stands, off the crosshair
  bool unitActive;
  bool drawsTheShot;  // the fireball goes at the unit, not straight ahead
};

// The aim assist bends a shot to a live unit close to the crosshair, and only then.
TEST(DragonFire, AimAssistTakesOnlyALiveUnitNearTheCrosshair) {
  const AssistCase cases[] = {
      {"near the crosshair", false, 5, true, true},
      {"outside the cone", false, 15, true, false},
      {"assist turned off", true, 5, true, false},
      {"unit not in play", false, 5, false, false},
  };
  for (const AssistCase& c : cases) {
    TestWorld w;
    w.store().setInt(keys::flightAimAssistOff, c.assistOff ? 1 : 0);
    DragonFire& fire = makeFiringDragon(w);
    fire.object().setActive(true);
    auto& unit = makeUnit(w, 100, c.offDegrees);
    unit.setActive(c.unitActive);
    w.frames(1);
    w.engine().input().fireHeld = true;
    w.frames(1);
    const world::Fireball* shot = nullptr;
    for (auto* f : w.engine().findBehaviours<world::Fireball>())
      if (f->flying) shot = f;
    ASSERT_NE(shot, nullptr) << c.name;
    const float offUnit = world_test::angleBetween(shot->direction, unit.position());
    const float offAhead = world_test::angleBetween(shot->direction, engine::kForward);
    if (c.drawsTheShot)
      EXPECT_LT(offUnit, 0.5f) << c.name;
    else
      EXPECT_LT(offAhead, 0.01f) << c.name;
  }
}

}  // namespace
