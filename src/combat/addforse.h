// Flings a wreck part once when it starts. Parts carry it disabled, so the push comes when an enemy's
// death sequence enables it, after the part's body has been set free.
#pragma once

#include "engine/behaviour.h"

class addforse : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(addforse)
 public:
  int x = 0;  // the force along the world axes
  int y = 0;
  int z = 0;

  void onStarted() override;
};
