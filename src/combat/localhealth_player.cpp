/*
 * Splits damage from its consequences: a missile's contact only lowers health, and the next
 * frame's DamagePlayer shows the new value and, once health is used up, handles the death. onetime
 * lets that death branch run once per start.
 */
#include "combat/localhealth_player.h"

#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "state/keys.h"
#include "state/tags.h"

namespace {
constexpr float kMissileDamage = 20.0f;
constexpr float kDeathLift = 10000.0f;
}  // namespace

void localhealthPlayer::describe(engine::ClassDescription<localhealthPlayer>& d) {
  d.field("healthBar", &localhealthPlayer::healthBar)
      .field("explosion", &localhealthPlayer::explosion)
      .field("onetime", &localhealthPlayer::onetime)
      .field("health", &localhealthPlayer::health);
  d.op("DamagePlayer", &localhealthPlayer::DamagePlayer).op("destroyedd", &localhealthPlayer::destroyedd);
}

void localhealthPlayer::onStarted() {
  health = 100.0f;
  onetime = true;
}

void localhealthPlayer::onFrame() {
  // Without a health bar the dragon can neither show its health nor die.
  if (healthBar.get()) DamagePlayer();
}

void localhealthPlayer::DamagePlayer() {
  if (auto* bar = healthBar.get()) bar->setValue(health);
  // Exactly 0 is already death: five missiles take 100 to 0, and the following frame gets past
  // this line. Later frames stop here because onetime is false by then.
  if (health > 0 || !onetime) return;
  host().store().setInt(keys::CompleteFailed, keys::kFailure);
  if (auto* effect = explosion.get()) effect->setActive(true);
  onetime = false;
  if (auto* rb = object().component<engine::RigidBody>())
    rb->addForce({0, kDeathLift, 0}, engine::ForceMode::Force);
  audio::playPain();
}

void localhealthPlayer::onTriggerContact(engine::SceneObject& other) {
  if (!other.compareTag(tags::missiles)) return;
  health -= kMissileDamage;
  // The missile is used up by its hit, so it does not fly on through the dragon.
  host().destroy(other.ref());
  audio::playPain();
}

void localhealthPlayer::destroyedd() { host().destroy(self()); }

KORVALEN_REGISTER(localhealthPlayer);
