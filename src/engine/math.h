// Vector maths for the whole game: the one place that pulls in glm, so game code names only engine types.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

inline constexpr Quat kIdentity{1, 0, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation from Euler angles in degrees, applied about z, then x, then y (the editor's convention).
Quat eulerDegrees(Vec3 degrees);
// The inverse of eulerDegrees, each angle in [0, 360).
Vec3 toEulerDegrees(Quat q);
// Rotation that points the forward axis (+z) at `direction`, keeping `up` up where it can.
Quat lookRotation(Vec3 direction, Vec3 up = kUp);
// Moves `from` towards `to` by at most `maxStep`; a negative step moves away.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep);

// An angle in degrees wrapped into (-180, 180]: the shorter way round, a half turn counted as +180.
float wrapDegrees180(float degrees);
// The signed turn in degrees from heading `from` to heading `to`, the shorter way round, in (-180, 180].
inline float headingDelta(float from, float to) { return wrapDegrees180(to - from); }

}  // namespace engine
