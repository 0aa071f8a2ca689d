// Vector maths beyond the arithmetic of engine/vector.h: lengths, normals, angles, rotations about an
// axis and matrices, all of them glm's. This is the one place that pulls in glm; a file that needs
// these functions includes it. glm's functions take the engine's own types here as they take glm's
// (`glm::length(v)`, `glm::angleAxis(a, axis)`), through overloads that convert at no cost and call
// glm's own, so results are glm's to the bit; toGlm and fromGlm cross over where glm's matrices and
// 4-vectors meet the engine's types.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/common.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/vector.h"

namespace engine {

using Mat4 = glm::mat4;

constexpr glm::vec2 toGlm(Vec2 v) { return {v.x, v.y}; }
constexpr glm::vec3 toGlm(Vec3 v) { return {v.x, v.y, v.z}; }
constexpr glm::quat toGlm(Quat q) { return {q.w, q.x, q.y, q.z}; }
constexpr Vec2 fromGlm(glm::vec2 v) { return {v.x, v.y}; }
constexpr Vec3 fromGlm(glm::vec3 v) { return {v.x, v.y, v.z}; }
constexpr Quat fromGlm(glm::quat q) { return {q.w, q.x, q.y, q.z}; }

// An angle in degrees wrapped into (-180, 180]: the shorter way round, a half turn counted as +180.
float wrapDegrees180(float degrees);
// The signed turn in degrees from heading `from` to heading `to`, the shorter way round, in (-180, 180].
inline float headingDelta(float from, float to) { return wrapDegrees180(to - from); }

}  // namespace engine

namespace glm {

inline float length(engine::Vec2 v) { return length(engine::toGlm(v)); }
inline float length(engine::Vec3 v) { return length(engine::toGlm(v)); }
inline float length(engine::Quat q) { return length(engine::toGlm(q)); }
inline engine::Vec2 normalize(engine::Vec2 v) { return engine::fromGlm(normalize(engine::toGlm(v))); }
inline engine::Vec3 normalize(engine::Vec3 v) { return engine::fromGlm(normalize(engine::toGlm(v))); }
inline engine::Quat normalize(engine::Quat q) { return engine::fromGlm(normalize(engine::toGlm(q))); }
inline float dot(engine::Vec2 a, engine::Vec2 b) { return dot(engine::toGlm(a), engine::toGlm(b)); }
inline float dot(engine::Vec3 a, engine::Vec3 b) { return dot(engine::toGlm(a), engine::toGlm(b)); }
inline float dot(engine::Quat a, engine::Quat b) { return dot(engine::toGlm(a), engine::toGlm(b)); }
inline engine::Vec3 cross(engine::Vec3 a, engine::Vec3 b) {
  return engine::fromGlm(cross(engine::toGlm(a), engine::toGlm(b)));
}
inline float distance(engine::Vec2 a, engine::Vec2 b) { return distance(engine::toGlm(a), engine::toGlm(b)); }
inline float distance(engine::Vec3 a, engine::Vec3 b) { return distance(engine::toGlm(a), engine::toGlm(b)); }
inline engine::Vec3 mix(engine::Vec3 a, engine::Vec3 b, float t) {
  return engine::fromGlm(mix(engine::toGlm(a), engine::toGlm(b), t));
}
inline engine::Vec3 abs(engine::Vec3 v) { return engine::fromGlm(abs(engine::toGlm(v))); }
inline engine::Vec3 min(engine::Vec3 a, engine::Vec3 b) {
  return engine::fromGlm(min(engine::toGlm(a), engine::toGlm(b)));
}
inline engine::Vec3 max(engine::Vec3 a, engine::Vec3 b) {
  return engine::fromGlm(max(engine::toGlm(a), engine::toGlm(b)));
}
inline engine::Vec2 min(engine::Vec2 a, engine::Vec2 b) {
  return engine::fromGlm(min(engine::toGlm(a), engine::toGlm(b)));
}
inline engine::Vec2 max(engine::Vec2 a, engine::Vec2 b) {
  return engine::fromGlm(max(engine::toGlm(a), engine::toGlm(b)));
}
inline engine::Vec3 clamp(engine::Vec3 v, float lo, float hi) {
  return engine::fromGlm(clamp(engine::toGlm(v), lo, hi));
}
inline engine::Vec3 radians(engine::Vec3 v) { return engine::fromGlm(radians(engine::toGlm(v))); }
inline engine::Vec3 degrees(engine::Vec3 v) { return engine::fromGlm(degrees(engine::toGlm(v))); }

inline engine::Quat angleAxis(float angle, engine::Vec3 axis) {
  return engine::fromGlm(angleAxis(angle, engine::toGlm(axis)));
}
inline engine::Quat inverse(engine::Quat q) { return engine::fromGlm(inverse(engine::toGlm(q))); }
inline engine::Quat conjugate(engine::Quat q) { return engine::fromGlm(conjugate(engine::toGlm(q))); }
inline engine::Quat slerp(engine::Quat a, engine::Quat b, float t) {
  return engine::fromGlm(slerp(engine::toGlm(a), engine::toGlm(b), t));
}
inline mat3 mat3_cast(engine::Quat q) { return mat3_cast(engine::toGlm(q)); }
inline mat4 mat4_cast(engine::Quat q) { return mat4_cast(engine::toGlm(q)); }
inline mat4 translate(const mat4& m, engine::Vec3 v) { return translate(m, engine::toGlm(v)); }
inline mat4 scale(const mat4& m, engine::Vec3 v) { return scale(m, engine::toGlm(v)); }
inline const float* value_ptr(const engine::Vec3& v) { return &v.x; }
inline const float* value_ptr(const engine::Vec2& v) { return &v.x; }

}  // namespace glm
