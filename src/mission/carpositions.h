// Puts the rig of the chosen roster ("alplayers" 10: the first, 20: the second) on the layout's rig
// start point when the scene's objects are created, and unfreezes the game when it starts.
#pragma once

#include <vector>

#include "engine/behaviour.h"

class carpositions : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(carpositions)
 public:
  engine::ObjectRef carps;                  // child k is the rig start point of layout k
  std::vector<engine::ObjectRef> playersz;  // the first and the second roster's rig

  void onCreated() override;
  void onStarted() override;
};
