#include "combat/localhealthenemy.h"

#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "state/keys.h"

void localhealthenemy::describe(engine::ClassDescription<localhealthenemy>& d) {
  describeShared(d);
  d.op("DamagePlayer", &localhealthenemy::DamagePlayer)
      .op("destroyMachineGun", &localhealthenemy::destroyMachineGun)
      .op("destroyedd", &localhealthenemy::destroyedd);
}

void localhealthenemy::deathSequence() {
  lowerCount(keys::vehicles);
  showExplosion();
  onetime = false;
  stopRoute();
  releaseParts();
  stopPartSpinners();
  // The body's own kinematic state is left alone: a vehicle that still follows its transform ignores
  // the lift, and only its parts fly.
  setOwnColour(engine::Color::black());
  pushOwnBodyUp(500.0f);
  callLater("destroyMachineGun", 0.5f);
  callLater("destroyedd", 6.0f);
  audio::playExplosion();
}

void localhealthenemy::destroyedd() { host().destroy(self()); }

KORVALEN_REGISTER(localhealthenemy);
