// The scenario commands that drive the game as a player would: the named axes, the fire and boost
// buttons and touches on the screen.
//   input axis Horizontal|Vertical V     hold an axis at V (-1 to 1) until changed
//   input fire down|up, input boost down|up
//   input touch begin|move ID X Y, input touch end ID    a finger on the screen, in pixels
#pragma once

#include <string>
#include <vector>

#include "engine/input.h"

namespace engine {

// Applies one `input ...` command; false (with `error` set) when it is malformed.
bool runInputCommand(InputState& input, const std::vector<std::string>& words, std::string& error);

}  // namespace engine
