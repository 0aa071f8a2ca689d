// Health and destruction of a boat.
#pragma once

#include "combat/enemy_health.h"

class localhealthenemyboat : public combat::EnemyHealth {
  KORVALEN_BEHAVIOUR_BODY(localhealthenemyboat)
 public:
  engine::ObjectRef mainenemydead;  // removed together with the boat

  localhealthenemyboat() : EnemyHealth(combat::DamageColumn::Ground) {}

  void ADDFORSEHELI();
  void destroyedd();

 protected:
  void deathSequence() override;
};
