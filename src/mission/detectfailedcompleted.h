// Completes the mission when the object carrying it enters the finish trigger, whatever remains.
#pragma once

#include "engine/behaviour.h"

class detectfailedcompleted : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(detectfailedcompleted)
 public:
  bool onetime = true;  // the finish has not been reached yet

  void onStarted() override;
  void onTriggerContact(engine::SceneObject& other) override;
};
