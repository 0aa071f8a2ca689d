#include "combat/enemy_health.h"

#include "audio/sound_calls.h"
#include "combat/addforse.h"
#include "engine/behaviour.h"
#include "motion/rotatescript.h"
#include "state/keys.h"
#include "state/store_counts.h"
#include "state/tags.h"

namespace combat {

namespace {
constexpr std::size_t kPartCount = 4;
constexpr float kStartHealth = 100.0f;
}  // namespace

float fireballDamage(int levelsSelect, DamageColumn column) {
  const bool heli = column == DamageColumn::Heli;
  if (levelsSelect <= 1) return 100;
  if (levelsSelect <= 5) return 60;
  if (levelsSelect <= 10) return heli ? 50 : 40;
  if (levelsSelect <= 20) return heli ? 40 : 30;
  return heli ? 30 : 20;
}

void EnemyHealth::onStarted() {
  setOwnColour(engine::Color::white());
  onetime = true;
  host().store().setFloat(keys::curHealthenemy, kStartHealth);
  health = kStartHealth;
}

void EnemyHealth::onFrame() {
  // Without a health bar the unit can neither show its health nor die.
  if (healthBar.get()) DamagePlayer();
}

void EnemyHealth::DamagePlayer() {
  if (auto* bar = healthBar.get()) bar->setValue(health);
  if (health <= 0 && onetime) deathSequence();
}

void EnemyHealth::onTriggerContact(engine::SceneObject& other) {
  if (!other.compareTag(tags::fireball)) return;
  // Only the health changes here; the next frame's check decides death, so hits in one frame count once.
  health -= fireballDamage(host().store().getInt(keys::levelsSelect), column_);
  host().destroy(other.ref());
  audio::playExplosion();
}

void EnemyHealth::destroyMachineGun() { host().destroy(machinegun); }

void EnemyHealth::lowerCount(const char* countKey) {
  auto& store = host().store();
  store.setInt(countKey, state::cappedSum(store.getInt(countKey), -1));
}

void EnemyHealth::releaseBody(engine::SceneObject* o) {
  if (!o) return;
  if (auto* rb = o->component<engine::RigidBody>()) {
    rb->setKinematic(false);
    rb->setUseGravity(true);
  }
}

void EnemyHealth::stopRoute() {
  if (auto* route = splineoff.get()) route->setActive(false);
}

void EnemyHealth::releaseParts() {
  for (std::size_t i = 0; i < kPartCount; ++i) {
    engine::SceneObject* part = parts.at(i).get();
    if (!part) continue;
    // The push starts next frame, by which time the body below is free to move.
    if (auto* push = part->behaviour<addforse>()) push->setEnabled(true);
    releaseBody(part);
  }
}

void EnemyHealth::stopPartSpinners() {
  for (std::size_t i = 0; i < kPartCount; ++i) {
    engine::SceneObject* part = parts.at(i).get();
    if (!part) continue;
    if (auto* spinner = part->behaviour<rotatescript>()) spinner->setEnabled(false);
  }
}

void EnemyHealth::showExplosion() {
  if (auto* effect = explosion.get()) effect->setActive(true);
}

void EnemyHealth::setOwnColour(engine::Color colour) {
  // Its own copy of the material, so a unit drawn with a shared one changes alone.
  if (auto* r = object().component<engine::Renderer>()) r->instance().color = colour;
}

void EnemyHealth::pushOwnBodyUp(float force) {
  if (auto* rb = object().component<engine::RigidBody>())
    rb->addForce({0, force, 0}, engine::ForceMode::Force);
}

}  // namespace combat
