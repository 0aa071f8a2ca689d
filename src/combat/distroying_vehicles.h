// Kicks its own body upward: hard once when the level fails, and a little each time an enemy missile
// has exploded (the camera-shake flag, which the first wreck to see it consumes).
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"

class distroyingVehicles : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(distroyingVehicles)
 public:
  bool onetimee = false;              // true once the failure kick has been given
  float thrust = 50000.0f;            // the upward impulse when the level fails
  engine::Ref<engine::RigidBody> rb;  // the body of this object, taken when started

  void onStarted() override;
  void onFrame() override;
};
