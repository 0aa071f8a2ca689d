/*
 * Applies the roster choice when the objects are created and again at the start, and keeps the
 * panel's state in controlint between calls of controlss.
 */
#include "mission/setingbtns.h"

#include "engine/behaviour.h"
#include "mission/roster_choice.h"

void setingbtns::describe(engine::ClassDescription<setingbtns>& d) {
  d.field("controlint", &setingbtns::controlint)
      .field("controlbg", &setingbtns::controlbg)
      .field("Allplayers", &setingbtns::Allplayers);
  d.op("controlss", &setingbtns::controlss);
}

void setingbtns::onCreated() { mission::applyRosterChoice(host().store(), Allplayers); }

void setingbtns::onStarted() {
  // Resets only the number and leaves the panel object alone, so the two agree only if the scene
  // starts with the panel hidden.
  controlint = 0;
  mission::applyRosterChoice(host().store(), Allplayers);
}

void setingbtns::controlss() {
  // The number flips even when the panel reference is empty; a value other than 0 or 1 makes the
  // call do nothing.
  if (controlint == 0) {
    if (auto* panel = controlbg.get()) panel->setActive(true);
    controlint = 1;
  } else if (controlint == 1) {
    if (auto* panel = controlbg.get()) panel->setActive(false);
    controlint = 0;
  }
}

KORVALEN_REGISTER(setingbtns);
