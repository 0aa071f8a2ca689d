// A marker behaviour with no state and no effect; scenes may carry it.
#pragma once

#include "engine/behaviour.h"

class destt : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(destt)
};
