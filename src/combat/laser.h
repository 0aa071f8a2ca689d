// A beam drawn from its object along the forward axis to the first solid thing it meets.
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"

class Laser : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Laser)
 public:
  engine::Ref<engine::LineRenderer> lr;  // the two-point line of this object, taken when started

  void onStarted() override;
  void onFrame() override;
};
