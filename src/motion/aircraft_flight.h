// Flies a passing aircraft straight on along its heading at a speed in units per second of game time
// (so it stands still while the game is paused), and removes it once it has left the map, so waves
// that keep coming for a long mission do not pile up.
#pragma once

#include "engine/behaviour.h"

class AircraftFlight : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(AircraftFlight)
 public:
  float speed = 40.0f;         // units per second along the aircraft's forward axis
  float mapHalfSize = 700.0f;  // the aircraft is removed beyond this distance from the centre in x or z

  void onFrame() override;
};
