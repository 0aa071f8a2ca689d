/*
 * Schedules its own object's destruction once, at start.
 */
#include "combat/blast_lifetime.h"

#include <cmath>

#include "engine/behaviour.h"

void BlastLifetime::describe(engine::ClassDescription<BlastLifetime>& d) {
  d.field("seconds", &BlastLifetime::seconds);
}

void BlastLifetime::onStarted() {
  // Written as a negation so that NaN is refused too.
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  host().destroy(self(), seconds);
}

KORVALEN_REGISTER(BlastLifetime);
