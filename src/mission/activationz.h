// Switches on the scenery group of the mission layout: child "levelsSelect" of `Levels`, when the
// scene's objects are created and once more a second later.
#pragma once

#include "engine/behaviour.h"

class activationz : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(activationz)
 public:
  engine::ObjectRef Levels;  // child k is the scenery group of layout k

  void onCreated() override;

  void Levelss();

 private:
  void activateLayoutGroup();
};
