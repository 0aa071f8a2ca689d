/*
 * Stores the chosen level as the unlock level only when it is at least as high, so a replay cannot
 * lower it: with 4 stored, choosing 2 changes nothing and choosing 5 stores 5.
 */
#include "mission/completepenals.h"

#include "engine/behaviour.h"
#include "engine/log.h"
#include "state/keys.h"

void completepenals::describe(engine::ClassDescription<completepenals>& d) {
  d.op("completedd", &completepenals::completedd);
}

void completepenals::completedd() {
  engine::Log::info("completedddddddddddddddddddddd");
  auto& store = host().store();
  const int chosen = store.getInt(keys::levelselect);
  if (chosen >= store.getInt(keys::levels)) store.setInt(keys::levels, chosen);
}

KORVALEN_REGISTER(completepenals);
