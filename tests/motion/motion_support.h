// Helpers for motion checks: angles compared as turns, objects built inactive so fields are set
// before the behaviour wakes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math.h"
#include "support/test_world.h"

namespace motion_test {

// The signed difference b - a of two angles in degrees, in (-180, 180].
inline float angleStep(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// The heading of a point about the world up axis, in degrees.
inline float heading(engine::Vec3 p) { return glm::degrees(std::atan2(p.x, p.z)); }

inline bool sameRotation(engine::Quat a, engine::Quat b, float tolerance = 1e-5f) {
  return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < tolerance;
}

template <class T>
T& addInactive(testing_support::TestWorld& w, engine::SceneObject& o) {
  o.setActive(false);
  return w.add<T>(o);
}

}  // namespace motion_test
