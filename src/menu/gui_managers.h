// The main menu controller. For now it carries the level number of the mission being played, which
// the menu writes when a level button is pressed and the gameplay scene reads.
#pragma once

#include "engine/behaviour.h"
#include "state/process_state.h"

class GuiManagers : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(GuiManagers)
 public:
  // The level number chosen in the menu; 0 until the first level button of a run is pressed. It lives
  // with the game's other class-wide values in state/process_state.h.
  static inline int& lvlNumber = state::processState().lvlNumber;
};
