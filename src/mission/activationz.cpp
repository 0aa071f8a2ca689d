#include "mission/activationz.h"

#include "engine/behaviour.h"
#include "state/keys.h"

void activationz::describe(engine::ClassDescription<activationz>& d) {
  d.field("Levels", &activationz::Levels);
  d.op("Levelss", &activationz::Levelss);
}

void activationz::onCreated() {
  activateLayoutGroup();
  callLater("Levelss", 1.0f);
}

void activationz::Levelss() { activateLayoutGroup(); }

void activationz::activateLayoutGroup() {
  // A layout without a group is a fault in the scene, reported as an index error.
  if (auto* groups = Levels.get()) groups->child(host().store().getInt(keys::levelsSelect)).setActive(true);
}

KORVALEN_REGISTER(activationz);
