// Removes a blast or explosion clone once its effect has played out, so that a long fight does not
// pile up thousands of spent effects. The time runs on game time: a paused game keeps its blasts.
#pragma once

#include "engine/behaviour.h"

class BlastLifetime : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(BlastLifetime)
 public:
  float seconds = 8.0f;  // from its start; 0 or less keeps the blast to the scene's end

  void onStarted() override;
};
