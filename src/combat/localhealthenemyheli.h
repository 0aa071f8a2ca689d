// Health and destruction of a helicopter.
#pragma once

#include "combat/enemy_health.h"

class localhealthenemyheli : public combat::EnemyHealth {
  KORVALEN_BEHAVIOUR_BODY(localhealthenemyheli)
 public:
  engine::ObjectRef mainenemydead;  // its body falls with the wreck; removed together with it

  localhealthenemyheli() : EnemyHealth(combat::DamageColumn::Heli) {}

  void ADDFORSEHELI();
  void destroyedd();

 protected:
  void deathSequence() override;
};
