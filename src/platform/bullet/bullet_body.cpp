/*
 * Decides whether two Bullet objects may touch: objects without a body, two objects of one body
 * and hollow ones are refused first, so a sensor meets everything else, even static bodies.
 */
#include "platform/bullet/bullet_body.h"

namespace engine::bullet {

bool wantsContact(const btCollisionObject* a, const btCollisionObject* b) {
  const Body* bodyA = bodyOf(a);
  const Body* bodyB = bodyOf(b);
  if (bodyA == nullptr || bodyB == nullptr || bodyA == bodyB) return false;
  const Role roleA = roleOf(a);
  const Role roleB = roleOf(b);
  if (roleA == Role::Hollow || roleB == Role::Hollow) return false;
  if (roleA == Role::Sensor || roleB == Role::Sensor) return true;
  return bodyA->motion == BodyMotion::Dynamic || bodyB->motion == BodyMotion::Dynamic;
}

}  // namespace engine::bullet
