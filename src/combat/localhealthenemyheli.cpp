/*
 * Runs a helicopter's death in stages: count, route, spinners and bodies are dealt with at once,
 * and the rest follows through delayed calls by name, ending with the removal of both objects at 6
 * seconds.
 */
#include "combat/localhealthenemyheli.h"

#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "state/keys.h"

void localhealthenemyheli::describe(engine::ClassDescription<localhealthenemyheli>& d) {
  describeShared(d);
  d.field("mainenemydead", &localhealthenemyheli::mainenemydead);
  d.op("DamagePlayer", &localhealthenemyheli::DamagePlayer)
      .op("destroyMachineGun", &localhealthenemyheli::destroyMachineGun)
      .op("ADDFORSEHELI", &localhealthenemyheli::ADDFORSEHELI)
      .op("destroyedd", &localhealthenemyheli::destroyedd);
}

void localhealthenemyheli::deathSequence() {
  lowerCount(keys::helis);
  releaseBody(&object());
  onetime = false;
  stopRoute();
  releaseParts();
  stopPartSpinners();
  releaseBody(mainenemydead.get());
  callLater("ADDFORSEHELI", 1.5f);
  callLater("destroyMachineGun", 0.5f);
  callLater("destroyedd", 6.0f);
  showExplosion();
  audio::playExplosion();
}

void localhealthenemyheli::ADDFORSEHELI() {
  // Three times the push a road vehicle gets (500), and applied 1.5 seconds after death, when
  // releaseBody has already freed the body to respond.
  pushOwnBodyUp(1500.0f);
  setOwnColour(engine::Color::black());
}

void localhealthenemyheli::destroyedd() {
  host().destroy(self());
  host().destroy(mainenemydead);
}

KORVALEN_REGISTER(localhealthenemyheli);
