// Lets an explosion effect make its sound only while the game's sound is on: the effect's template
// carries its sound source disabled, and this switches it on when the sound mode allows.
#pragma once

#include "engine/behaviour.h"

class ExplosionSound : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(ExplosionSound)
 public:
  void onStarted() override;
};
