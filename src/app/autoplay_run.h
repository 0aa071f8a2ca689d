// `korvalen --autoplay LEVEL`: the gameplay scene of a level played by the autopilot through the
// player's controls. Headless it plays until the mission is won or lost or the time limit passes and
// prints one line:
//   autoplay: level N won|lost|timeout after T s, health H, fireballs F
// In the window it is the game's demo: the pilot steers each frame while the player watches.
#pragma once

#include <iosfwd>

#include "engine/engine.h"
#include "world/autoplay/auto_pilot.h"

namespace app {

struct AutoplayResult {
  bool won = false;
  bool lost = false;
  double seconds = 0;  // game time since the scene loaded
  float health = 0;
  int fireballs = 0;
};

enum class MissionOutcome { Open, Won, Lost };

// A fresh mission of `level` (1 to 6000), as the level menu starts one, with "GamePlay" loaded.
// False when the scene could not be loaded.
bool startAutoplayMission(engine::Engine& host, int level);
// Whether the loaded scene carries the mission's outcome controller.
bool hasOutcomeController(engine::Engine& host);
// Won or lost so far by the mission's own outcome, or, in a scene without the outcome controller,
// won once no target of any kind is left.
MissionOutcome missionOutcome(const engine::ProgressStore& store, bool hasOutcome);

// The autopilot flying the mission in the window. Called after the frame's input has been written
// from the player's devices and before the frame runs: it sets the axes and the fire and boost
// buttons, and leaves the rest (Escape, the pause button, touches) to the player. It lets go of the
// controls once the mission is over or another scene is up.
class AutoplayDemo {
 public:
  void beforeFrame(engine::Engine& host);
  bool flying() const { return flying_; }

 private:
  world::AutoPilot pilot_;
  bool flying_ = true;
  int hasOutcome_ = -1;  // found on the first frame: -1 not yet, then 0 or 1
};

// `level` from 1 to 6000. False when the scene could not be loaded.
bool runAutoplay(engine::Engine& host, int level, float frameTime, double limitSeconds,
                 AutoplayResult& result);
void printAutoplay(std::ostream& out, int level, const AutoplayResult& result);

}  // namespace app
