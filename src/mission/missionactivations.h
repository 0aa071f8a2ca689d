// Turns the one gameplay scene into the chosen mission when it starts: places the dragon at the
// layout's start point, activates the layout's units and writes the target counts.
#pragma once

#include <vector>

#include "engine/behaviour.h"

class missionactivations : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(missionactivations)
 public:
  std::vector<engine::ObjectRef> vehicle;  // every road vehicle any mission uses, inactive in the scene
  std::vector<engine::ObjectRef> heli;
  std::vector<engine::ObjectRef> ship;
  engine::ObjectRef dragonz;   // child k is the start point of layout k
  engine::ObjectRef playersz;  // the dragon

  void onStarted() override;
};
