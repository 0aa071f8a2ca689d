// Follows the roster selector for the two roster objects when started, and switches on the weapon
// set of the dragon in use when that dragon belongs to the chosen roster.
#pragma once

#include <vector>

#include "engine/behaviour.h"

class selectedwareheads : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(selectedwareheads)
 public:
  std::vector<engine::ObjectRef> Allplayers;  // the first and the second roster
  std::vector<engine::ObjectRef> allwarhead;  // element d: the weapon set of dragon d

  void onStarted() override;
};
