/*
 * The stored roster picks one rig and the stored layout picks the child whose position and
 * rotation that rig takes, so both keys must be written before the scene's objects are created.
 */
#include "mission/carpositions.h"

#include "engine/behaviour.h"
#include "state/keys.h"

void carpositions::describe(engine::ClassDescription<carpositions>& d) {
  d.field("carps", &carpositions::carps).field("playersz", &carpositions::playersz);
}

void carpositions::onCreated() {
  auto& store = host().store();
  const int roster = store.getInt(keys::alplayers);
  size_t which;
  // A selector other than the two roster values returns early and leaves both rigs where the scene
  // has them.
  if (roster == keys::kFirstRoster)
    which = 0;
  else if (roster == keys::kSecondRoster)
    which = 1;
  else
    return;
  engine::SceneObject* rig = playersz.at(which).get();
  engine::SceneObject* points = carps.get();
  if (!rig || !points) return;
  const engine::SceneObject& start = points->child(store.getInt(keys::levelsSelect));
  rig->setPosition(start.position());
  rig->setRotation(start.rotation());
}

// Whatever time scale the previous scene left, the mission starts unfrozen.
void carpositions::onStarted() { host().setTimeScale(1); }

KORVALEN_REGISTER(carpositions);
