// Builders for the flight tests: a dragon with a dynamic body and no gravity, as the gameplay scene
// has it, and angle helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/math.h"
#include "support/test_world.h"

namespace world_test {

using testing_support::TestWorld;

// The heading of a direction about the world up axis, in degrees.
inline float heading(engine::Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }
inline float angleBetween(engine::Vec3 a, engine::Vec3 b) {
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// A dragon tagged "Player" at `at`, facing `headingDegrees`; add behaviours with w.add before frames.
inline engine::SceneObject& makeDragon(TestWorld& w, engine::Vec3 at, float headingDegrees) {
  auto& dragon = w.object("Dragon");
  dragon.setActive(false);
  dragon.setTag("Player");
  auto& rb = dragon.addComponent<engine::RigidBody>();
  rb.mass = 10;
  rb.useGravity = false;
  dragon.setPosition(at);
  dragon.setRotation(engine::eulerDegrees({0, headingDegrees, 0}));
  return dragon;
}

}  // namespace world_test
