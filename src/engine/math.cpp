/*
 * Converts between quaternions and Euler angles in degrees, builds facing rotations and steps
 * points towards a target. The two Euler conversions rely on the same axis order, so they must
 * change together.
 */
#include "engine/math.h"

#include <cmath>

namespace engine {

Quat eulerDegrees(Vec3 d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, Vec3{1, 0, 0});
  const Quat qy = glm::angleAxis(r.y, Vec3{0, 1, 0});
  const Quat qz = glm::angleAxis(r.z, Vec3{0, 0, 1});
  // Applied to a vector, this turns about z first, then x, then y.
  return qy * qx * qz;
}

static float wrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

float wrapDegrees180(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  // The result lies above -180 and up to 180: 190 gives -170, and -180 gives 180.
  if (d <= -180.0f) d += 360.0f;
  return d;
}

Vec3 toEulerDegrees(Quat q) {
  // Inverse of y * x * z ordering.
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x near 90 or -90 degrees, y and z turn about the same axis, so y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Quat lookRotation(Vec3 direction, Vec3 up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return kIdentity;
  const Vec3 f = direction / len;
  Vec3 u = up;
  // An up almost parallel to the direction would leave the cross product below near zero, with no
  // usable right axis.
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) u = Vec3{0, 0, 1} * (f.y > 0 ? -1.0f : 1.0f);
  const Vec3 r = glm::normalize(glm::cross(u, f));
  const Vec3 u2 = glm::cross(f, r);
  glm::mat3 m;
  m[0] = toGlm(r);
  m[1] = toGlm(u2);
  m[2] = toGlm(f);
  return fromGlm(glm::normalize(glm::quat_cast(m)));
}

Quat normalized(Quat q) { return glm::normalize(q); }

Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
  const Vec3 d = to - from;
  const float dist = glm::length(d);
  // A zero distance returns here, so the division below never sees it.
  if (dist <= maxStep || dist == 0.0f) return (maxStep >= 0 && dist <= maxStep) ? to : from;
  return from + d / dist * maxStep;
}

}  // namespace engine
