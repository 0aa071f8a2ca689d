// Cameras that orbit a centre or back away from the dragon.
#pragma once

#include "engine/behaviour.h"

// Orbits `target` about the world up axis by `rotationangle` degrees every frame.
class cemraroation : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(cemraroation)
 public:
  engine::ObjectRef target;
  float rotationangle = 0.0f;

  void onFrame() override;
};

// The same orbit, with its own field names and a gentle default.
class Cameramove : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Cameramove)
 public:
  engine::ObjectRef Target;
  float rotationangle = 0.5f;

  void onFrame() override;
};

// Keeps `camm` facing the dragon while it drifts away from it and upwards.
class lookingintoplayers : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(lookingintoplayers)
 public:
  engine::ObjectRef target;  // the object tagged "Player", looked up again every frame
  engine::ObjectRef camm;

  void onStarted() override;
  void onFrame() override;

 private:
  void findDragon();
};
