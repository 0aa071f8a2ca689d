// Shows the player where the targets are. Every live unit in view gets a bracket (the one the fire
// would go to is marked as aimed), the line of fire gets a small ring where it points, and while the
// nearest live unit is out of the picture an arrow at the screen's edge points the way to it, up
// and down included (a helicopter above, a boat behind). The arrow stays hidden while the finish
// guide shows the way to the finish, and when no unit is left.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace world {

class TargetGuide : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(TargetGuide)
 public:
  engine::ObjectRef dragon;       // the object flown (tagged "Player"), looked up again when missing
  engine::ObjectRef camera;       // the object with the camera the player looks through
  engine::ObjectRef finishGuide;  // an object with a FinishGuide (optional)
  float unitSize = 9;             // a unit's rough size, for its bracket
  float edgeMargin = 40;          // pixels: a unit this close to the edge counts as out of the picture
  // Read-outs of the last frame, for checks.
  float bearing = 0;        // the nearest live unit's bearing from the heading, degrees, positive right
  bool arrowShown = false;  // the edge arrow is up
  float arrowAngle = 0;     // where it points, degrees clockwise from straight up the screen
  std::string arrowSide;    // the nearest of "up", "right", "down", "left"; "" while it is hidden
  int bracketed = 0;        // units in view with a bracket

  void onStarted() override;
  void onFrame() override;

 private:
  static const char* sideOf(float angleDegrees);
  void show(const char* side);
  std::vector<engine::ObjectRef> units_;
};

}  // namespace world
