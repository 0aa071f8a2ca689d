/*
 * Starts a delayed call or waits for a button, then asks the host for the next menu scene; each
 * delayed call names its method by the string that describe registers, so the two must stay the
 * same.
 */
#include "startup/scene_switches.h"

#include "engine/behaviour.h"
#include "state/keys.h"

void splashes::describe(engine::ClassDescription<splashes>& d) { d.op("latecall", &splashes::latecall); }

void splashes::onStarted() { callLater("latecall", 4.0f); }

void splashes::latecall() { host().loadSceneAsync("MainMenuFinal"); }

void splashh::describe(engine::ClassDescription<splashh>& d) { d.op("NXTLVL", &splashh::NXTLVL); }

void splashh::onStarted() {
  callLater("NXTLVL", 3.0f);
  // Written as the splash starts, so the key is already 0 when the menu scene is requested three
  // seconds later.
  host().store().setInt(keys::carselected, 0);
}

void splashh::NXTLVL() { host().loadScene("MainMenuFinal"); }

void loading::describe(engine::ClassDescription<loading>& d) { d.op("MainMenu", &loading::MainMenu); }

void loading::MainMenu() { host().loadSceneAsync("MainMenu"); }

KORVALEN_REGISTER(splashes);
KORVALEN_REGISTER(splashh);
KORVALEN_REGISTER(loading);
