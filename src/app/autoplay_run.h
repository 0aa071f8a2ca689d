// `korvalen --autoplay LEVEL`: the gameplay scene of a level played by the autopilot through the
// player's controls, until the mission is won or lost or the time limit passes. Prints one line:
//   autoplay: level N won|lost|timeout after T s, health H, fireballs F
#pragma once

#include <iosfwd>

#include "engine/engine.h"

namespace app {

struct AutoplayResult {
  bool won = false;
  bool lost = false;
  double seconds = 0;  // game time since the scene loaded
  float health = 0;
  int fireballs = 0;
};

// `level` from 1 to 6000. False when the scene could not be loaded.
bool runAutoplay(engine::Engine& host, int level, float frameTime, double limitSeconds,
                 AutoplayResult& result);
void printAutoplay(std::ostream& out, int level, const AutoplayResult& result);

}  // namespace app
