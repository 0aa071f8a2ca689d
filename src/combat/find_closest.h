// A seeker: pulls its object onto the nearest enemy marker within reach, half a unit per frame, and is
// removed when it touches the ground.
#pragma once

#include "engine/behaviour.h"

class FindClosest : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(FindClosest)
 public:
  void onFrame() override;
  void onTriggerContact(engine::SceneObject& other) override;
};
