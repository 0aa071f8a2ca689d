/*
 * Takes the object's line renderer at start and, in each frame, moves its two points to the origin
 * and end of a fresh ray.
 */
#include "combat/laser.h"

#include "engine/behaviour.h"

namespace {
// How far the beam reaches into empty sky.
constexpr float kOpenLength = 5000.0f;
}  // namespace

void Laser::describe(engine::ClassDescription<Laser>& d) { d.field("lr", &Laser::lr); }

void Laser::onStarted() { lr = engine::Ref<engine::LineRenderer>{self()}; }

void Laser::onFrame() {
  auto* line = lr.get();
  if (!line) return;
  const engine::Vec3 from = object().position();
  const engine::Vec3 forward = object().forward();
  line->setPosition(0, from);
  engine::RayHit hit;
  if (auto* physics = host().physics()) hit = physics->raycast(from, forward, 0);
  // Facing along z from z = 10 with nothing hit, the end lies at z = 5010.
  line->setPosition(1, hit.hit ? hit.point : from + forward * kOpenLength);
}

KORVALEN_REGISTER(Laser);
