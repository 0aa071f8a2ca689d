// A test behaviour for scenarios: counts its delayed calls (on game time) and the steps of
// a timed sequence (one per frame), so a scene can show how both behave under a pause.
#pragma once

#include "engine/behaviour.h"

namespace testing_support {

class TimingProbe : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(TimingProbe)
 public:
  float delay = 1.0f;     // seconds of game time between delayed calls
  int calls = 0;          // delayed calls that have fired
  int sequenceSteps = 0;  // frames the timed sequence has run

  void onStarted() override;
  void Tick();

 private:
  engine::Sequence countFrames();
};

}  // namespace testing_support
