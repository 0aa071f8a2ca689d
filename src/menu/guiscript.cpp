/*
 * Switches between a main and a levels panel and turns sound on or off by muting the sources one
 * by one, not through the master pause. The two sound operations change the icons, soundMode, the
 * mute flags and the stored value together, so a change to one of these belongs in both
 * operations.
 */
#include "menu/guiscript.h"

#include "engine/behaviour.h"
#include "menu/menu_calls.h"
#include "state/keys.h"

using menu::setShown;

namespace {
constexpr int kOpenOnLevels = 10;
}

void guiscript::describe(engine::ClassDescription<guiscript>& d) {
  d.field("mainmenu", &guiscript::mainmenu)
      .field("levels", &guiscript::levels)
      .field("soundon", &guiscript::soundon)
      .field("soundoff", &guiscript::soundoff)
      .field("soundMode", &guiscript::soundMode)
      .op("startbutton", &guiscript::startbutton)
      .op("backbutton", &guiscript::backbutton)
      .op("soundonn", &guiscript::soundonn)
      .op("soundofff", &guiscript::soundofff)
      .op("startbutn", &guiscript::startbutn)
      .op("share", &guiscript::share);
}

void guiscript::onStarted() {
  auto& store = host().store();
  // A stored 10 opens the levels panel first. The value becomes 1 below, so later starts leave the
  // panels as they are until 10 is written again.
  if (store.getInt(keys::complethogya) == kOpenOnLevels) {
    setShown(mainmenu, false);
    setShown(levels, true);
  }
  store.setInt(keys::complethogya, 1);
}

void guiscript::startbutton() {
  setShown(mainmenu, false);
  setShown(levels, true);
}

void guiscript::backbutton() {
  setShown(mainmenu, true);
  setShown(levels, false);
}

void guiscript::muteAll(bool mute) {
  // The list is taken at the moment of the call, so a source on an object activated later keeps
  // its own mute state.
  for (engine::AudioSource* source : host().activeAudioSources()) source->setMute(mute);
}

void guiscript::soundonn() {
  setShown(soundon, false);
  setShown(soundoff, true);
  soundMode = 1;
  muteAll(false);
  host().store().setInt(keys::sound, 1);
  // Flushed at once, so the choice does not wait for a later write of the store.
  host().store().flush();
}

void guiscript::soundofff() {
  setShown(soundon, true);
  setShown(soundoff, false);
  soundMode = 0;
  muteAll(true);
  host().store().setInt(keys::sound, 0);
  host().store().flush();
}

void guiscript::startbutn() {}
void guiscript::share() {}

KORVALEN_REGISTER(guiscript);
