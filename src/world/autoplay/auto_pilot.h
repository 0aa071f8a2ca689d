// A pilot that plays a mission by itself through the player's own controls: each frame it looks at
// the scene and sets the input axes and the fire and boost buttons, nothing else. It picks the
// nearest live unit, flies high enough that no launcher on the ground can reach it, lines the
// crosshair up, fires while the shot can land and breaks away before it gets close. When it has
// been hit it climbs away from the units near it. When no unit is left alive and the mission is
// still open, it flies to the finish.
#pragma once

#include "engine/engine.h"

namespace world {

class AutoPilot {
 public:
  struct Tuning {
    float cruiseHeight = 70;  // well above every ground launcher's reach
    float keepAway = 58;      // never closer than this to a live unit
    float fireRange = 190;    // a fireball's reach, less a margin
    float floor = 38;         // the dive stops here
    float breakAt = 80;       // turn away from the target this close
    float lineUp = 6;         // degrees off the crosshair the aim point may be when firing
  };

  AutoPilot() = default;
  explicit AutoPilot(Tuning tuning) : tuning_(tuning) {}

  // Sets the controls in `input` for the next frame.
  void steer(engine::Engine& host, engine::InputState& input);

  const char* lastAction() const { return action_; }

 private:
  Tuning tuning_;
  engine::ObjectRef target_;
  float lastHealth_ = 100;
  double evadeUntil_ = 0;
  double breakUntil_ = 0;
  engine::Vec3 evadeFrom_{0, 0, 0};
  bool breaking_ = false;
  const char* action_ = "none";
};

}  // namespace world
