// What the backend keeps per body, and the rule that decides which Bullet objects are tested for contact.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/physics_backend.h"
#include "platform/bullet/bullet_shapes.h"

namespace engine::bullet {

// Stored in each collision object's user index.
enum class Role : int {
  Solid = 0,   // collides and pushes
  Sensor = 1,  // trigger colliders: reports contacts, no response
  Hollow = 2,  // a body without colliders; touches nothing
};

// Broadphase groups, used only to keep ray casts to solid colliders; pairs are decided by PairFilter.
inline constexpr int kSolidGroup = 1;
inline constexpr int kSensorGroup = 2;
inline constexpr int kHollowGroup = 4;

struct Body {
  BodyId id = 0;
  std::uint64_t user = 0;
  BodyMotion motion = BodyMotion::Static;
  float mass = 1.0f;
  bool gravity = true;
  Role mainRole = Role::Solid;
  std::size_t liveIndex = 0;

  // Shapes are declared before the objects that use them so they outlive them.
  ShapeSet mainShape;
  ShapeSet sensorShape;
  std::unique_ptr<btRigidBody> rigid;
  // The trigger colliders of a body that also has solid ones; it follows the rigid body's pose.
  std::unique_ptr<btCollisionObject> sensor;
};

inline Role roleOf(const btCollisionObject* object) { return static_cast<Role>(object->getUserIndex()); }
inline Body* bodyOf(const btCollisionObject* object) { return static_cast<Body*>(object->getUserPointer()); }

// Triggers meet everything; solid colliders only when one side is simulated, since two bodies the host
// moves (or a moved body and the level) must not spend time on contacts nobody reacts to.
bool wantsContact(const btCollisionObject* a, const btCollisionObject* b);

// Bullet skips pairs of static and kinematic objects, and pairs of sleeping ones; triggers need them.
class Dispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return wantsContact(a, b);
  }
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return wantsContact(static_cast<const btCollisionObject*>(a->m_clientObject),
                        static_cast<const btCollisionObject*>(b->m_clientObject));
  }
};

}  // namespace engine::bullet
