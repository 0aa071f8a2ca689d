/*
 * A fireball has two states, told apart by `flying`: launch starts a flight, and park ends it on
 * age or ground contact. DragonFire picks one that is not flying, so both methods must keep the
 * flag right.
 */
#include "world/flight/fireball.h"

#include <cmath>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace world {

void Fireball::describe(engine::ClassDescription<Fireball>& d) {
  d.field("speed", &Fireball::speed)
      .field("lifetime", &Fireball::lifetime)
      .field("direction", &Fireball::direction)
      .field("flying", &Fireball::flying)
      .field("age", &Fireball::age);
  d.op("park", &Fireball::park);
}

void Fireball::launch(engine::Vec3 from, engine::Vec3 towards) {
  const float length = glm::length(towards);
  // A zero, tiny or non-finite aim would give a useless direction, so the fireball's own forward
  // is used instead.
  direction = length > 1e-6f && std::isfinite(length) ? towards / length : object().forward();
  object().setPosition(from);
  object().setRotation(engine::lookRotation(direction));
  if (auto* r = object().component<engine::Renderer>()) r->enabled = true;
  flying = true;
  age = 0;
}

void Fireball::park() {
  flying = false;
  age = 0;
  object().setPosition(parkedAt_);
  if (auto* r = object().component<engine::Renderer>()) r->enabled = false;
}

void Fireball::onFrame() {
  if (!flying) return;
  const float dt = host().time().deltaTime;
  age += dt;
  // At the defaults a flight covers about 216 units, a little beyond the default assist range of
  // 200.
  if (age >= lifetime) {
    park();
    return;
  }
  object().setPosition(object().position() + direction * (speed * dt));
}

void Fireball::onTriggerContact(engine::SceneObject& other) {
  if (flying && (other.compareTag("earth") || other.compareTag("Road"))) park();
}

KORVALEN_REGISTER(Fireball);

}  // namespace world
