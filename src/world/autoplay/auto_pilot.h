// A pilot that plays a mission by itself through the player's own controls: each frame it looks at
// the scene and sets the input axes and the fire and boost buttons, nothing else. Its tactics:
// - attack: it picks the nearest live unit, flies high enough that no launcher on the ground can
//   reach it, lines the crosshair up, fires while the shot can land and breaks away before it gets
//   close; when it has been hit it climbs away from the units near it;
// - keep clear of guns: over whatever it is doing, it climbs over (or dives under) any live unit
//   whose launcher would reach it now or in the next moment, and turns away from one level with it;
// - take shelter: the gunship at the end of each aircraft wave fires at a dragon within its reach of
//   its spawn point on the edge of the map, and its missile cannot be outflown. No spawn point
//   reaches the middle of the map, so when a gunship is due and the middle is close enough for the
//   health left, it waits there;
// - finish: when no unit is left alive and the mission is still open, it flies to the finish.
#pragma once

#include "engine/engine.h"

namespace world {

class AutoPilot {
 public:
  struct Tuning {
    float cruiseHeight = 70;   // well above every ground launcher's reach
    float keepAway = 58;       // never closer than this to a live unit
    float fireRange = 190;     // a fireball's reach, less a margin
    float floor = 38;          // the dive stops here
    float breakAt = 80;        // turn away from the target this close
    float lineUp = 6;          // degrees off the crosshair the aim point may be when firing
    float gunReach = 58;       // a launcher fires within 50: keep this far from every live unit
    float shelterRadius = 45;  // within 60 of the middle no aircraft spawn point is in a gunship's reach
  };

  AutoPilot() = default;
  explicit AutoPilot(Tuning tuning) : tuning_(tuning) {}

  // Sets the controls in `input` for the next frame.
  void steer(engine::Engine& host, engine::InputState& input);

  const char* lastAction() const { return action_; }

  // Seconds from the start of the mission to the next gunship at or after `missionSeconds`.
  static double nextGunship(double missionSeconds);
  // The longest trip to shelter worth making before a gunship, for the dragon's health.
  static float shelterBudget(float health);

 private:
  void chooseControls(engine::Engine& host, engine::InputState& input);
  void keepClearOfGuns(engine::Engine& host, engine::InputState& input);

  Tuning tuning_;
  engine::ObjectRef target_;
  float lastHealth_ = 100;
  double missionStart_ = -1;
  double evadeUntil_ = 0;
  double breakUntil_ = 0;
  engine::Vec3 evadeFrom_{0, 0, 0};
  bool breaking_ = false;
  const char* action_ = "none";
};

}  // namespace world
