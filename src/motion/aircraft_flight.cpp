/*
 * Moves its object along its own z axis at a pace independent of the frame rate, and destroys it
 * outside a square centred on the origin.
 */
#include "motion/aircraft_flight.h"

#include <cmath>

#include "engine/behaviour.h"

void AircraftFlight::describe(engine::ClassDescription<AircraftFlight>& d) {
  d.field("speed", &AircraftFlight::speed).field("mapHalfSize", &AircraftFlight::mapHalfSize);
}

void AircraftFlight::onFrame() {
  engine::SceneObject& self = object();
  self.translateLocal({0, 0, speed * host().time().deltaTime});
  const engine::Vec3 at = self.position();
  // Height is not tested: with a half size of 500, an x of -501 ends the flight and a y of 900
  // does not.
  if (std::fabs(at.x) > mapHalfSize || std::fabs(at.z) > mapHalfSize) host().destroy(self.ref());
}

KORVALEN_REGISTER(AircraftFlight);
