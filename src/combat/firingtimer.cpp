/*
 * Keeps a self-renewing delayed call going: start queues the first one, and firingz queues its
 * successor after writing the shared key.
 */
#include "combat/firingtimer.h"

#include "engine/behaviour.h"
#include "state/keys.h"

void firingtimer::describe(engine::ClassDescription<firingtimer>& d) {
  d.field("timerz", &firingtimer::timerz);
  // scheduleNext reaches firingz through this name.
  d.op("firingz", &firingtimer::firingz);
}

void firingtimer::onStarted() { scheduleNext(); }

void firingtimer::firingz() {
  host().store().setInt(keys::fireingstart, keys::kShotDue);
  scheduleNext();
}

void firingtimer::scheduleNext() {
  timerz = host().random().range(3, 6);
  callLater("firingz", static_cast<float>(timerz));
}

KORVALEN_REGISTER(firingtimer);
