// The completion handler of the six-level selection screen: raises its unlock level to the level
// just chosen there when that one is not lower.
#pragma once

#include "engine/behaviour.h"

class completepenals : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(completepenals)
 public:
  void completedd();
};
