// A straight-flying missile: 15 units per second along its own forward axis for 6 seconds, spawning a
// blast on each contact it makes (it flies on through triggers).
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"

class MissileScript : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(MissileScript)
 public:
  engine::TemplateRef Explosion;   // on collision with the dragon
  engine::TemplateRef Explosion2;  // on entering an aircraft's or the dragon's trigger
  engine::TemplateRef Explosion3;  // on collision with a barrel

  void onStarted() override;
  void onFrame() override;
  void onTriggerContact(engine::SceneObject& other) override;
  void onCollisionContact(engine::SceneObject& other) override;
};
