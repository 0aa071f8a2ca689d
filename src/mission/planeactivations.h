// Keeps aircraft passing through the sky: a wave of four, one every 2 s from 10 s of game time, each
// from a randomly drawn spawn point, and the next wave 10 s after the last of one.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/class_info.h"

class planeactivations : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(planeactivations)
 public:
  std::vector<engine::TemplateRef> planess;  // the four aircraft of a wave, in spawn order
  std::vector<engine::ObjectRef> planepos;   // the spawn points
  int aa = 0;                                // the spawn point used last

  void onStarted() override;

  void plannes0();
  void plannes1();
  void plannes2();
  void plannes3();

 private:
  void spawn(size_t aircraft);
};
