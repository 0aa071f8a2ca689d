// An attacking aircraft: fires one missile in its first frame if the dragon is within 500 units, and
// removes itself 55 seconds after it starts.
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"

class HeliScript : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(HeliScript)
 public:
  engine::TemplateRef MuzzleFlash;
  engine::TemplateRef Missile;
  engine::ObjectRef MissilePos;  // the muzzle
  int counterz = 1;              // 1 until the first frame has been handled, then 0
  engine::ObjectRef playerz;     // the dragon, found when started

  void onStarted() override;
  void onFrame() override;
};
