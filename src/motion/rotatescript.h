// Spins its object about its own axes by a fixed amount every frame (wheels, rotors, wreck parts).
#pragma once

#include "engine/behaviour.h"

class rotatescript : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(rotatescript)
 public:
  float xAngle = 0.0f;  // degrees per frame about the local axes
  float yAngle = 0.0f;
  float zAngle = 0.0f;

  void onFrame() override;
};
