// The homing missile: flies straight at the dragon at 150 units per second and explodes on touching
// the dragon or the road. The dragon's own health behaviour takes the damage.
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"

class EnemyMissileScript : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(EnemyMissileScript)
 public:
  engine::ObjectRef target;       // the dragon, found when started
  engine::TemplateRef explosion;  // the blast spawned on contact

  void onStarted() override;
  void onFrame() override;
  void onTriggerContact(engine::SceneObject& other) override;
};
