/*
 * Schedules one call by name at the start, which deactivates the object carrying the behaviour.
 */
#include "mission/falsee.h"

#include "engine/scene_object.h"

void falsee::describe(engine::ClassDescription<falsee>& d) { d.op("falll", &falsee::falll); }

void falsee::onStarted() { callLater("falll", 4.0f); }

void falsee::falll() { object().setActive(false); }

KORVALEN_REGISTER(falsee);
