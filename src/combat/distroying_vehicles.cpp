/*
 * Polls two store flags every frame and turns them into upward impulses on the body bound at
 * start.
 */
#include "combat/distroying_vehicles.h"

#include "engine/behaviour.h"
#include "state/keys.h"

namespace {
constexpr float kShakeKick = 30000.0f;
}

void distroyingVehicles::describe(engine::ClassDescription<distroyingVehicles>& d) {
  d.field("onetimee", &distroyingVehicles::onetimee)
      .field("thrust", &distroyingVehicles::thrust)
      .field("rb", &distroyingVehicles::rb);
}

void distroyingVehicles::onStarted() {
  onetimee = false;
  rb = engine::Ref<engine::RigidBody>{self()};
}

void distroyingVehicles::onFrame() {
  auto& store = host().store();
  // The failure flag is only read here, so onetimee is what stops the kick from repeating each
  // frame.
  if (store.getInt(keys::CompleteFailed) == keys::kFailure && !onetimee) {
    if (auto* body = rb.get()) body->addForce({0, thrust, 0}, engine::ForceMode::Impulse);
    onetimee = true;
  }
  if (store.getInt(keys::Camerashaking) == 100) {
    // Cleared even when there is no body to kick.
    store.setInt(keys::Camerashaking, 0);
    if (auto* body = rb.get()) body->addForce({0, kShakeKick, 0}, engine::ForceMode::Impulse);
  }
}

KORVALEN_REGISTER(distroyingVehicles);
