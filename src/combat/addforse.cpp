#include "combat/addforse.h"

#include "engine/scene_object.h"

void addforse::describe(engine::ClassDescription<addforse>& d) {
  d.field("x", &addforse::x).field("y", &addforse::y).field("z", &addforse::z);
}

void addforse::onStarted() {
  const engine::Vec3 force{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  // A zero force would move nothing; leaving it out keeps the body's push record clean.
  if (force == engine::Vec3{0, 0, 0}) return;
  if (auto* rb = object().component<engine::RigidBody>()) rb->addForce(force, engine::ForceMode::Force);
}

KORVALEN_REGISTER(addforse);
