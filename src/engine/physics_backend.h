// What the host needs from a physics library. Bodies are small ids; the host keeps the link to scene
// objects and copies poses both ways around each fixed step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/vector.h"

namespace engine {

using BodyId = std::uint32_t;  // 0 is "no body"

enum class ShapeKind { Box, Sphere, Capsule };

// Shapes are in the body's local frame, already scaled by the object's world scale.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};   // box: full extents
  float radius = 0.5f;  // sphere and capsule
  float height = 2.0f;  // capsule: total height along its local y axis, caps included
  bool trigger = false;
};

enum class BodyMotion {
  Static,     // collider without a rigid body that never moves
  Kinematic,  // follows its transform; pushes dynamic bodies, is not pushed
  Dynamic,    // moved by the simulation; writes its pose back
};

struct BodyDesc {
  Vec3 position{0, 0, 0};
  Quat rotation = kIdentity;
  float mass = 1.0f;
  BodyMotion motion = BodyMotion::Static;
  bool gravity = true;
  std::vector<ColliderShape> shapes;
  std::uint64_t user = 0;  // handed back in contacts and ray hits
};

enum class ForceMode {
  Force,    // continuous force: applied over one physics step
  Impulse,  // instant change of momentum
};

struct ContactBegin {
  std::uint64_t userA = 0;
  std::uint64_t userB = 0;
  bool trigger = false;  // at least one of the two shapes touching is a trigger
};

struct RayHit {
  bool hit = false;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  std::uint64_t user = 0;
};

class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;

  virtual BodyId createBody(const BodyDesc& desc) = 0;
  // Removes the body at once; no contact involving it is reported afterwards.
  virtual void destroyBody(BodyId id) = 0;

  virtual void setPose(BodyId id, Vec3 position, Quat rotation) = 0;
  virtual void pose(BodyId id, Vec3& position, Quat& rotation) const = 0;
  virtual void setMotion(BodyId id, BodyMotion motion) = 0;
  virtual void setGravity(BodyId id, bool enabled) = 0;
  virtual void setMass(BodyId id, float mass) = 0;
  virtual Vec3 linearVelocity(BodyId id) const = 0;
  virtual void setLinearVelocity(BodyId id, Vec3 velocity) = 0;
  // Force mode accumulates until the next step and is applied over it; impulse changes velocity now.
  virtual void addForce(BodyId id, Vec3 force, ForceMode mode) = 0;

  // Advances one fixed step of `dt` seconds and appends the contacts that began during it, each once.
  virtual void step(float dt, std::vector<ContactBegin>& begun) = 0;

  // First hit along the ray (direction need not be normalised); maxDistance <= 0 means unlimited.
  virtual RayHit raycast(Vec3 origin, Vec3 direction, float maxDistance) const = 0;
};

}  // namespace engine
