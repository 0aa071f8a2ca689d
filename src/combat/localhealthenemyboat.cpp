/*
 * Turns a boat's death into a timed sequence: the immediate steps take it off the ships count,
 * halt its route and free its body and parts, then delayed named calls carry on from there.
 * destroyMachineGun comes after 0.5 seconds, ADDFORSEHELI after 1.5 and the removal after 6.
 */
#include "combat/localhealthenemyboat.h"

#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "state/keys.h"

void localhealthenemyboat::describe(engine::ClassDescription<localhealthenemyboat>& d) {
  describeShared(d);
  d.field("mainenemydead", &localhealthenemyboat::mainenemydead);
  d.op("DamagePlayer", &localhealthenemyboat::DamagePlayer)
      .op("destroyMachineGun", &localhealthenemyboat::destroyMachineGun)
      .op("ADDFORSEHELI", &localhealthenemyboat::ADDFORSEHELI)
      .op("destroyedd", &localhealthenemyboat::destroyedd);
}

void localhealthenemyboat::deathSequence() {
  lowerCount(keys::ships);
  // The body must be free of its transform before ADDFORSEHELI, or the push would have no effect.
  releaseBody(&object());
  onetime = false;
  stopRoute();
  releaseParts();
  // A boat's parts carry no spinners, and `mainenemydead` stays in place until the removal.
  callLater("ADDFORSEHELI", 1.5f);
  callLater("destroyMachineGun", 0.5f);
  callLater("destroyedd", 6.0f);
  showExplosion();
  audio::playExplosion();
}

void localhealthenemyboat::ADDFORSEHELI() {
  pushOwnBodyUp(1500.0f);
  setOwnColour(engine::Color::black());
}

void localhealthenemyboat::destroyedd() {
  host().destroy(self());
  host().destroy(mainenemydead);
}

KORVALEN_REGISTER(localhealthenemyboat);
