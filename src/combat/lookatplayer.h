// A missile launcher: turns to face the dragon within 170 units and, within 50, fires a homing missile
// when the shared firing tick allows it.
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"

class lookatplayer : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(lookatplayer)
 public:
  engine::ObjectRef target;       // the dragon, found again every frame
  engine::TemplateRef missilobj;  // the missile to spawn
  engine::ObjectRef MissilePos;   // the muzzle whose place the missile takes

  void onFrame() override;
};
