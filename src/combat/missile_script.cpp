/*
 * Flies by moving its own transform and leaves its removal to the timer set at start; neither
 * contact hook destroys it. Triggers and solid collisions are handled apart, with different
 * blasts.
 */
#include "combat/missile_script.h"

#include "engine/behaviour.h"
#include "state/tags.h"

namespace {
constexpr float kSpeed = 15.0f;
constexpr float kLifetime = 6.0f;
constexpr float kDrumLinger = 2.0f;
}  // namespace

void MissileScript::describe(engine::ClassDescription<MissileScript>& d) {
  d.field("Explosion", &MissileScript::Explosion)
      .field("Explosion2", &MissileScript::Explosion2)
      .field("Explosion3", &MissileScript::Explosion3);
}

void MissileScript::onStarted() { host().destroy(self(), kLifetime); }

void MissileScript::onFrame() { object().translateLocal({0, 0, kSpeed * host().time().deltaTime}); }

void MissileScript::onTriggerContact(engine::SceneObject& other) {
  if (other.compareTag(tags::heli) || other.compareTag(tags::plane) || other.compareTag(tags::heli2) ||
      other.compareTag(tags::Player)) {
    if (Explosion2) host().clone(Explosion2.name, object().position(), object().rotation());
  }
}

void MissileScript::onCollisionContact(engine::SceneObject& other) {
  if (other.compareTag(tags::Player)) {
    if (Explosion) host().clone(Explosion.name, object().position(), object().rotation());
    if (auto* source = other.component<engine::AudioSource>()) {
      source->play();
      source->setVolume(0.5f);
    }
  }
  if (other.compareTag(tags::drum)) {
    // This blast takes the barrel's place, not the missile's.
    if (Explosion3) host().clone(Explosion3.name, other.position(), other.rotation());
    if (auto* source = other.component<engine::AudioSource>()) source->play();
    // The delay leaves the barrel's sound time to play before its source goes with it.
    host().destroy(other.ref(), kDrumLinger);
  }
}

KORVALEN_REGISTER(MissileScript);
