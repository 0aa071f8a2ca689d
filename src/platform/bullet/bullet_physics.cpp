#include "platform/bullet/bullet_physics.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/math.h"
#include "platform/bullet/bullet_body.h"

namespace engine {

using bullet::Body;
using bullet::Role;

namespace {

const btVector3 kGravity(0, -9.81f, 0);
// A manifold point further apart than this is Bullet keeping a near miss around, not a touch.
constexpr float kTouchMargin = 0.01f;
// Far past any level; still short enough for the hit point to keep millimetre precision.
constexpr float kUnlimitedRay = 1e6f;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

btTransform toBt(Vec3 position, Quat rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), toBt(position));
}

int groupOf(Role role) {
  switch (role) {
    case Role::Solid:
      return bullet::kSolidGroup;
    case Role::Sensor:
      return bullet::kSensorGroup;
    case Role::Hollow:
      return bullet::kHollowGroup;
  }
  return bullet::kSolidGroup;
}

float checkedMass(float mass, std::uint64_t user) {
  if (mass > 0 && std::isfinite(mass)) return mass;
  Log::warning("physics: body with user " + std::to_string(user) + " has mass " + std::to_string(mass) +
               "; a simulated body needs a positive mass, using 1");
  return 1.0f;
}

// Mass, inertia and gravity of a simulated body; velocities are kept.
void applyMass(Body& body) {
  btRigidBody& rigid = *body.rigid;
  btVector3 inertia(0, 0, 0);
  rigid.getCollisionShape()->calculateLocalInertia(body.mass, inertia);
  rigid.setMassProps(body.mass, inertia);
  rigid.updateInertiaTensor();
  rigid.setGravity(body.gravity ? kGravity : btVector3(0, 0, 0));
}

}  // namespace

BulletPhysics::BulletPhysics()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<bullet::Dispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      pairFilter_(std::make_unique<bullet::PairFilter>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
  // Stretch a moving body's broadphase bounds ahead of it, so traffic moving a little each step does
  // not rebuild its bounds and search for new pairs every step.
  broadphase_->setVelocityPrediction(1.0f);
  world_->setGravity(kGravity);
  // Bounds of the sleeping level colliders stay put; every other body is awake and refreshed each step.
  world_->setForceUpdateAllAabbs(false);
}

BulletPhysics::~BulletPhysics() {
  for (Body* body : live_) removeFromWorld(*body);
  live_.clear();
  bodies_.clear();
}

Body* BulletPhysics::find(BodyId id) const {
  if (id == 0) return nullptr;
  auto it = bodies_.find(id);
  return it == bodies_.end() ? nullptr : it->second.get();
}

BodyId BulletPhysics::createBody(const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  body->id = nextId_++;
  body->user = desc.user;
  body->motion = desc.motion;
  body->gravity = desc.gravity;
  // Only a simulated body needs a mass; a kinematic one is checked when it is let go.
  body->mass = desc.motion == BodyMotion::Dynamic ? checkedMass(desc.mass, desc.user) : desc.mass;

  bullet::ShapeSet solid = bullet::buildShapes(desc.shapes, false, desc.user);
  bullet::ShapeSet triggers = bullet::buildShapes(desc.shapes, true, desc.user);
  if (solid.root != nullptr) {
    body->mainShape = std::move(solid);
    body->mainRole = Role::Solid;
    body->sensorShape = std::move(triggers);
  } else if (triggers.root != nullptr) {
    body->mainShape = std::move(triggers);
    body->mainRole = Role::Sensor;
  } else {
    body->mainShape = bullet::buildPlaceholderShape();
    body->mainRole = Role::Hollow;
  }

  const btTransform start = toBt(desc.position, desc.rotation);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->mainShape.root);
  info.m_startWorldTransform = start;
  body->rigid = std::make_unique<btRigidBody>(info);
  body->rigid->setUserPointer(body.get());
  body->rigid->setUserIndex(static_cast<int>(body->mainRole));
  // The backend sets each body's gravity itself, so adding it to the world must not overwrite it.
  body->rigid->setFlags(body->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (body->mainRole != Role::Solid) {
    body->rigid->setCollisionFlags(body->rigid->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }

  if (body->sensorShape.root != nullptr) {
    body->sensor = std::make_unique<btCollisionObject>();
    body->sensor->setCollisionShape(body->sensorShape.root);
    body->sensor->setWorldTransform(start);
    body->sensor->setUserPointer(body.get());
    body->sensor->setUserIndex(static_cast<int>(Role::Sensor));
    body->sensor->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }

  applyMotion(*body);
  addToWorld(*body);

  const BodyId id = body->id;
  body->liveIndex = live_.size();
  live_.push_back(body.get());
  bodies_.emplace(id, std::move(body));
  return id;
}

void BulletPhysics::destroyBody(BodyId id) {
  Body* body = find(id);
  if (body == nullptr) return;
  removeFromWorld(*body);
  contacts_.forget(id);
  Body* last = live_.back();
  live_[body->liveIndex] = last;
  last->liveIndex = body->liveIndex;
  live_.pop_back();
  bodies_.erase(id);
}

void BulletPhysics::addToWorld(Body& body) {
  world_->addRigidBody(body.rigid.get(), groupOf(body.mainRole), btBroadphaseProxy::AllFilter);
  if (body.sensor) {
    world_->addCollisionObject(body.sensor.get(), bullet::kSensorGroup, btBroadphaseProxy::AllFilter);
  }
  setActivation(body);
}

void BulletPhysics::setActivation(Body& body) {
  // Sleeping would let a resting body ignore a later force, and sleeping kinematic bodies stop
  // reporting their motion to Bullet. Static ones sleep so Bullet leaves their bounds alone; contact
  // tests between bodies do not look at sleep.
  const int state = body.motion == BodyMotion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
  body.rigid->forceActivationState(state);
  if (body.sensor) body.sensor->forceActivationState(state);
}

void BulletPhysics::removeFromWorld(Body& body) {
  if (body.sensor) world_->removeCollisionObject(body.sensor.get());
  world_->removeRigidBody(body.rigid.get());
}

void BulletPhysics::applyMotion(Body& body) {
  btRigidBody& rigid = *body.rigid;
  rigid.setLinearVelocity(btVector3(0, 0, 0));
  rigid.setAngularVelocity(btVector3(0, 0, 0));
  rigid.clearForces();
  // A kinematic body's velocity comes from its last two poses; start both at the current one.
  rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
  rigid.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));

  const int others = rigid.getCollisionFlags() &
                     ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  switch (body.motion) {
    case BodyMotion::Dynamic:
      rigid.setCollisionFlags(others);
      applyMass(body);
      break;
    case BodyMotion::Kinematic:
      rigid.setMassProps(0, btVector3(0, 0, 0));
      rigid.setCollisionFlags(others | btCollisionObject::CF_STATIC_OBJECT |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
      break;
    case BodyMotion::Static:
      rigid.setMassProps(0, btVector3(0, 0, 0));
      rigid.setCollisionFlags(others | btCollisionObject::CF_STATIC_OBJECT);
      break;
  }
  rigid.updateInertiaTensor();
}

void BulletPhysics::syncSensor(Body& body) {
  if (!body.sensor) return;
  body.sensor->setWorldTransform(body.rigid->getWorldTransform());
}

void BulletPhysics::setPose(BodyId id, Vec3 position, Quat rotation) {
  Body* body = find(id);
  if (body == nullptr) return;
  const btTransform transform = toBt(position, rotation);
  btRigidBody& rigid = *body->rigid;
  rigid.setWorldTransform(transform);
  // Kinematic bodies keep the previous pose as the interpolation one: Bullet derives their velocity
  // from the difference, which is how they push what they drive into.
  if (body->motion != BodyMotion::Kinematic) rigid.setInterpolationWorldTransform(transform);
  if (body->sensor) syncSensor(*body);
  // A step refreshes the bounds of every moving body itself; a ray cast before the next step
  // refreshes the ones moved since. Only a static body, which the step skips, is done at once.
  if (body->motion == BodyMotion::Static)
    refreshBounds(*body);
  else
    movedSinceStep_.push_back(id);
}

void BulletPhysics::refreshBounds(bullet::Body& body) const {
  world_->updateSingleAabb(body.rigid.get());
  if (body.sensor) world_->updateSingleAabb(body.sensor.get());
}

void BulletPhysics::pose(BodyId id, Vec3& position, Quat& rotation) const {
  const Body* body = find(id);
  if (body == nullptr) return;
  const btTransform& transform = body->rigid->getWorldTransform();
  position = toVec(transform.getOrigin());
  const btQuaternion q = transform.getRotation();
  rotation = Quat(q.w(), q.x(), q.y(), q.z());
}

void BulletPhysics::setMotion(BodyId id, BodyMotion motion) {
  Body* body = find(id);
  if (body == nullptr || body->motion == motion) return;
  // Bullet files bodies by kind when they are added (and pairs are filtered then), so the body leaves
  // the world and comes back.
  world_->removeRigidBody(body->rigid.get());
  if (motion == BodyMotion::Dynamic) body->mass = checkedMass(body->mass, body->user);
  body->motion = motion;
  applyMotion(*body);
  world_->addRigidBody(body->rigid.get(), groupOf(body->mainRole), btBroadphaseProxy::AllFilter);
  setActivation(*body);
}

void BulletPhysics::setGravity(BodyId id, bool enabled) {
  Body* body = find(id);
  if (body == nullptr) return;
  body->gravity = enabled;
  if (body->motion == BodyMotion::Dynamic) {
    body->rigid->setGravity(enabled ? kGravity : btVector3(0, 0, 0));
  }
}

void BulletPhysics::setMass(BodyId id, float mass) {
  Body* body = find(id);
  if (body == nullptr) return;
  body->mass = checkedMass(mass, body->user);
  if (body->motion == BodyMotion::Dynamic) applyMass(*body);
}

Vec3 BulletPhysics::linearVelocity(BodyId id) const {
  const Body* body = find(id);
  if (body == nullptr || body->motion == BodyMotion::Static) return {0, 0, 0};
  return toVec(body->rigid->getLinearVelocity());
}

void BulletPhysics::setLinearVelocity(BodyId id, Vec3 velocity) {
  Body* body = find(id);
  if (body == nullptr || body->motion != BodyMotion::Dynamic) return;
  body->rigid->setLinearVelocity(toBt(velocity));
}

void BulletPhysics::addForce(BodyId id, Vec3 force, ForceMode mode) {
  Body* body = find(id);
  if (body == nullptr || body->motion != BodyMotion::Dynamic) return;
  if (mode == ForceMode::Force) {
    // Bullet clears accumulated forces at the end of every step, so this pushes for one step only.
    body->rigid->applyCentralForce(toBt(force));
  } else {
    body->rigid->applyCentralImpulse(toBt(force));
  }
}

void BulletPhysics::step(float dt, std::vector<ContactBegin>& begun) {
  movedSinceStep_.clear();
  if (dt > 0) {
    // No substeps of Bullet's own: the host already runs a fixed step.
    world_->stepSimulation(dt, 0);
  }
  for (Body* body : live_) {
    if (body->sensor && body->motion == BodyMotion::Dynamic) syncSensor(*body);
  }
  collectContacts();
  contacts_.endStep(begun);
}

void BulletPhysics::collectContacts() {
  contacts_.beginStep();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    bool touching = false;
    for (int p = 0; p < manifold->getNumContacts() && !touching; ++p) {
      touching = manifold->getContactPoint(p).getDistance() <= kTouchMargin;
    }
    if (!touching) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    const Body* bodyA = bullet::bodyOf(a);
    const Body* bodyB = bullet::bodyOf(b);
    if (bodyA == nullptr || bodyB == nullptr || bodyA == bodyB) continue;
    const bool trigger = bullet::roleOf(a) == Role::Sensor || bullet::roleOf(b) == Role::Sensor;
    contacts_.touch(bodyA->id, bodyA->user, bodyB->id, bodyB->user, trigger);
  }
}

RayHit BulletPhysics::raycast(Vec3 origin, Vec3 direction, float maxDistance) const {
  for (BodyId id : movedSinceStep_)
    if (Body* moved = find(id)) refreshBounds(*moved);
  movedSinceStep_.clear();
  RayHit hit;
  const float length = glm::length(direction);
  if (!(length > 1e-6f) || !std::isfinite(length)) return hit;
  const Vec3 unit = direction / length;

  const float reach = maxDistance > 0 ? maxDistance : kUnlimitedRay;
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + unit * reach);
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  result.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
  result.m_collisionFilterMask = bullet::kSolidGroup;  // triggers are not in the way of rays
  world_->rayTest(from, to, result);
  if (!result.hasHit() || result.m_collisionObject == nullptr) return hit;
  const Body* body = bullet::bodyOf(result.m_collisionObject);
  if (body == nullptr) return hit;

  hit.hit = true;
  hit.point = toVec(result.m_hitPointWorld);
  btVector3 normal = result.m_hitNormalWorld;
  if (normal.length2() > 0) normal.normalize();
  hit.normal = toVec(normal);
  hit.distance = result.m_closestHitFraction * reach;
  hit.user = body->user;
  return hit;
}

}  // namespace engine
