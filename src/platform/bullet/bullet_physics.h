// The game's physics on Bullet: one discrete dynamics world, stepped exactly once per fixed step.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics_backend.h"
#include "platform/bullet/contact_tracker.h"

class btDefaultCollisionConfiguration;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

namespace bullet {
struct Body;
class Dispatcher;
class PairFilter;
}  // namespace bullet

// Ids grow from 1 and are never handed out twice, so a call with a destroyed body's id does nothing;
// pose() leaves its outputs untouched for such an id and the getters return zero. A change of motion
// starts the body at rest. A body's trigger colliders and its solid ones begin contact with another body
// separately (ContactBegin::trigger tells which).
class BulletPhysics final : public PhysicsBackend {
 public:
  BulletPhysics();
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  BodyId createBody(const BodyDesc& desc) override;
  void destroyBody(BodyId id) override;

  void setPose(BodyId id, Vec3 position, Quat rotation) override;
  void pose(BodyId id, Vec3& position, Quat& rotation) const override;
  void setMotion(BodyId id, BodyMotion motion) override;
  void setGravity(BodyId id, bool enabled) override;
  void setMass(BodyId id, float mass) override;
  Vec3 linearVelocity(BodyId id) const override;
  void setLinearVelocity(BodyId id, Vec3 velocity) override;
  void addForce(BodyId id, Vec3 force, ForceMode mode) override;

  void step(float dt, std::vector<ContactBegin>& begun) override;

  RayHit raycast(Vec3 origin, Vec3 direction, float maxDistance) const override;

  std::size_t bodyCount() const { return live_.size(); }

 private:
  bullet::Body* find(BodyId id) const;
  void refreshBounds(bullet::Body& body) const;
  // Bodies moved by setPose whose bounds the next step (or ray cast) must refresh.
  mutable std::vector<BodyId> movedSinceStep_;
  void addToWorld(bullet::Body& body);
  void removeFromWorld(bullet::Body& body);
  void setActivation(bullet::Body& body);
  // Mass, inertia, gravity and flags for the body's current motion.
  void applyMotion(bullet::Body& body);
  void syncSensor(bullet::Body& body);
  void collectContacts();

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<bullet::Dispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<bullet::PairFilter> pairFilter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  BodyId nextId_ = 1;
  std::unordered_map<BodyId, std::unique_ptr<bullet::Body>> bodies_;
  std::vector<bullet::Body*> live_;  // every body, for the per-step passes
  bullet::ContactTracker contacts_;
};

}  // namespace engine
