// The dragon's health: enemy missiles cost 20 each, and when it runs out the dragon explodes once and
// the level is marked as failed.
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"
#include "engine/components.h"

class localhealthPlayer : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(localhealthPlayer)
 public:
  engine::Ref<engine::Slider> healthBar;
  engine::ObjectRef explosion;  // effect placed with the dragon, shown at death
  bool onetime = true;          // true until the death has been handled
  float health = 100.0f;        // may go below 0

  void onStarted() override;
  void onFrame() override;
  void onTriggerContact(engine::SceneObject& other) override;

  void DamagePlayer();
  void destroyedd();
};
