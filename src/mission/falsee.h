// Hides its own object 4 s of game time after it starts (a hint shown at the start of a mission).
#pragma once

#include "engine/behaviour.h"

class falsee : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(falsee)
 public:
  void onStarted() override;

  void falll();
};
