// Small builders for the bodies the Bullet backend tests drop, push and cast rays at.
#pragma once

#include <vector>

#include "engine/physics_backend.h"

namespace engine::testing {

// Fills in collider and body descriptions from a few arguments and reads a body's position back;
// the shape builders' results go into bodyDesc's list, and any field a builder does not set keeps
// its struct's default.
inline ColliderShape boxShape(Vec3 size, bool trigger = false, Vec3 center = {0, 0, 0}) {
  ColliderShape shape;
  shape.kind = ShapeKind::Box;
  shape.size = size;
  shape.center = center;
  shape.trigger = trigger;
  return shape;
}

inline ColliderShape capsuleShape(float radius, float height, Vec3 center = {0, 0, 0}) {
  ColliderShape shape;
  shape.kind = ShapeKind::Capsule;
  shape.radius = radius;
  shape.height = height;
  shape.center = center;
  return shape;
}

inline ColliderShape sphereShape(float radius, bool trigger = false) {
  ColliderShape shape;
  shape.kind = ShapeKind::Sphere;
  shape.radius = radius;
  shape.trigger = trigger;
  return shape;
}

inline BodyDesc bodyDesc(BodyMotion motion, Vec3 position, std::vector<ColliderShape> shapes,
                         std::uint64_t user, bool gravity = true, float mass = 1.0f) {
  BodyDesc desc;
  desc.motion = motion;
  desc.position = position;
  // The list came in by value, so moving it spares a second copy and leaves a caller's own named
  // vector intact for further bodies.
  desc.shapes = std::move(shapes);
  desc.user = user;
  desc.gravity = gravity;
  desc.mass = mass;
  return desc;
}

inline Vec3 positionOf(const PhysicsBackend& physics, BodyId id) {
  // Starting values, so a pose call that wrote nothing would read as the origin; the rotation is
  // only there to receive pose's second result and is dropped.
  Vec3 position{0, 0, 0};
  Quat rotation = kIdentity;
  physics.pose(id, position, rotation);
  return position;
}

}  // namespace engine::testing
