/*
 * Finds the dragon once at start, then uses the first frame to decide on a single shot; counterz
 * closes the gate afterwards, so later frames return at once.
 */
#include "combat/heli_script.h"

#include "engine/behaviour.h"
#include "engine/math.h"
#include "state/tags.h"

namespace {
constexpr float kFireRange = 500.0f;
constexpr float kLifetime = 55.0f;
}  // namespace

void HeliScript::describe(engine::ClassDescription<HeliScript>& d) {
  d.field("MuzzleFlash", &HeliScript::MuzzleFlash)
      .field("Missile", &HeliScript::Missile)
      .field("MissilePos", &HeliScript::MissilePos)
      .field("counterz", &HeliScript::counterz)
      .field("playerz", &HeliScript::playerz);
}

void HeliScript::onStarted() {
  counterz = 1;
  engine::SceneObject* dragon = host().findWithTag(tags::Player);
  playerz = dragon ? dragon->ref() : engine::ObjectRef{};
  // Queued up front, so the removal comes whether or not a shot was fired.
  host().destroy(self(), kLifetime);
}

void HeliScript::onFrame() {
  if (counterz != 1) return;
  auto* dragon = playerz.get();
  auto* muzzle = MissilePos.get();
  // Exactly 500 units still counts as in range; at 501 nothing is spawned and there is no second
  // try.
  if (dragon && muzzle && glm::length(dragon->position() - object().position()) <= kFireRange) {
    if (MuzzleFlash) host().clone(MuzzleFlash.name, muzzle->position(), muzzle->rotation());
    if (Missile) host().clone(Missile.name, muzzle->position(), muzzle->rotation());
  }
  // Armed for the first frame only, whether or not it fired.
  counterz = 0;
}

KORVALEN_REGISTER(HeliScript);
