// The scene's shared firing tick: every 3, 4 or 5 seconds it marks a shot as due ("fireingstart" 100);
// the first launcher with the dragon in range takes it.
#pragma once

#include "engine/behaviour.h"

class firingtimer : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(firingtimer)
 public:
  int timerz = 0;  // the interval last chosen, in whole seconds

  void onStarted() override;
  void firingz();

 private:
  void scheduleNext();
};
