/*
 * Keeps two buttons, the master volume and one stored choice in step. onStarted restores the
 * choice, and each press handler then updates all three together. The store is not flushed here.
 */
#include "audio/soundsbtn.h"

#include "audio/bgsoundscript.h"
#include "engine/behaviour.h"
#include "state/keys.h"

void soundsbtn::describe(engine::ClassDescription<soundsbtn>& d) {
  d.field("so", &soundsbtn::so)
      .field("sof", &soundsbtn::sof)
      .op("soundon", &soundsbtn::soundon)
      .op("soudoff", &soundsbtn::soudoff);
}

void soundsbtn::show(bool soundIsOn) {
  // Either reference may be empty; the other button is still switched.
  if (auto* on = so.get()) on->setActive(soundIsOn);
  if (auto* off = sof.get()) off->setActive(!soundIsOn);
}

void soundsbtn::onStarted() {
  auto& store = host().store();
  // With no choice saved yet, sound starts on and that default is stored, so later starts take the
  // branches below.
  if (!store.hasKey(keys::soundd)) {
    show(true);
    host().setMasterVolume(1.0f);
    store.setInt(keys::soundd, keys::kGameSoundOn);
    return;
  }
  // Any other stored value leaves the switch and the volume as the scene set them.
  const int choice = store.getInt(keys::soundd);
  if (choice == keys::kGameSoundOn) {
    show(true);
    host().setMasterVolume(1.0f);
  } else if (choice == keys::kGameSoundOff) {
    show(false);
    host().setMasterVolume(0.0f);
    store.setInt(keys::soundd, keys::kGameSoundOff);
  }
}

void soundsbtn::soundon() {
  // The click goes out before the volume drops.
  if (auto* sounds = Bgsoundscript::Instance()) sounds->clicksoundplay();
  show(false);
  host().setMasterVolume(0.0f);
  host().store().setInt(keys::soundd, keys::kGameSoundOff);
}

void soundsbtn::soudoff() {
  // The volume is still 0 when this click is requested; it rises two lines further down.
  if (auto* sounds = Bgsoundscript::Instance()) sounds->clicksoundplay();
  show(true);
  host().setMasterVolume(1.0f);
  host().store().setInt(keys::soundd, keys::kGameSoundOn);
}

KORVALEN_REGISTER(soundsbtn);
