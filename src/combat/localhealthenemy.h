// Health and destruction of a road vehicle.
#pragma once

#include "combat/enemy_health.h"

class localhealthenemy : public combat::EnemyHealth {
  KORVALEN_BEHAVIOUR_BODY(localhealthenemy)
 public:
  localhealthenemy() : EnemyHealth(combat::DamageColumn::Ground) {}

  void destroyedd();

 protected:
  void deathSequence() override;
};
