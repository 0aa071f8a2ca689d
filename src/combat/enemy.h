// Marks its object as a target for the seeker (FindClosest); it has no logic of its own.
#pragma once

#include "engine/behaviour.h"

class Enemy : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Enemy)
};
