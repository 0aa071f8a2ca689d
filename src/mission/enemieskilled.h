// The on-screen kill tally: the remaining road vehicles, helicopters and boats, each line hidden once
// its kind is done.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

class enemieskilled : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(enemieskilled)
 public:
  engine::Ref<engine::Label> vehicles;
  engine::Ref<engine::Label> helies;
  engine::Ref<engine::Label> boats;
  std::vector<engine::ObjectRef> threebgs;  // the line holders: road vehicles, helicopters, boats

  void onFrame() override;
};
