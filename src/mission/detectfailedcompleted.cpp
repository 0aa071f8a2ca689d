/*
 * The first contact with a trigger tagged "Finish" writes success to the same outcome key that the
 * crash and the win test write. The flag onetime then ignores further contacts until onStarted
 * sets it again.
 */
#include "mission/detectfailedcompleted.h"

#include "engine/behaviour.h"
#include "engine/log.h"
#include "state/keys.h"

void detectfailedcompleted::describe(engine::ClassDescription<detectfailedcompleted>& d) {
  d.field("onetime", &detectfailedcompleted::onetime);
}

void detectfailedcompleted::onStarted() { onetime = true; }

void detectfailedcompleted::onTriggerContact(engine::SceneObject& other) {
  if (!onetime || !other.compareTag("Finish")) return;
  host().store().setInt(keys::CompleteFailed, keys::kSuccess);
  onetime = false;
  engine::Log::info("mission: finish reached by '" + object().path() + "'");
}

KORVALEN_REGISTER(detectfailedcompleted);
