// Tells the player which way the nearest live unit lies when it is out of sight to the side or
// behind: the left or the right marker of the screen layout shows while the unit's bearing from the
// dragon's heading is more than `offAngle` degrees that way. Both stay hidden while the finish guide
// shows the way to the finish, and when no unit is left.
#pragma once

#include <vector>

#include "engine/behaviour.h"

namespace world {

class TargetGuide : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(TargetGuide)
 public:
  engine::ObjectRef dragon;  // the object flown (tagged "Player"), looked up again when missing
  engine::ObjectRef left;    // markers at the screen's edges
  engine::ObjectRef right;
  engine::ObjectRef finishGuide;  // an object with a FinishGuide (optional)
  float offAngle = 40;            // degrees off the heading: past the sides of the picture
  float bearing = 0;              // of the nearest live unit, degrees, positive to the right

  void onStarted() override;
  void onFrame() override;

 private:
  // The nearest live unit's bearing from the dragon's heading; false when no unit is alive.
  bool nearestBearing(const engine::SceneObject& from, float& degrees) const;
  std::vector<engine::ObjectRef> units_;
};

}  // namespace world
