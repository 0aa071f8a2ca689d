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

  // What the pilot is doing. Each frame picks one, in this order of precedence: evade a unit too close
  // (or one that just hit it), shelter from a gunship, attack (or break away from) the nearest live
  // unit, else finish or circle; then clear, over any of them, when a gun would reach the dragon.
  // Every change is logged with its reason ("autopilot: shelter (hurt, gunship due)").
  enum class Mode { None, Evade, Shelter, Attack, Break, Finish, Circle, Clear };
  static const char* modeName(Mode mode);

  AutoPilot() = default;
  explicit AutoPilot(Tuning tuning) : tuning_(tuning) {}

  // Sets the controls in `input` for the next frame.
  void steer(engine::Engine& host, engine::InputState& input);

  Mode mode() const { return mode_; }
  const char* lastAction() const { return modeName(mode_); }

  // Seconds from the start of the mission to the next gunship at or after `missionSeconds`.
  static double nextGunship(double missionSeconds);
  // The longest trip to shelter worth making before a gunship, for the dragon's health.
  static float shelterBudget(float health);

 private:
  struct View;         // the mission as the dragon sees it this frame
  struct ShelterTrip;  // the way to the middle of the map before the next gunship

  void chooseControls(engine::Engine& host, engine::InputState& input);
  void keepClearOfGuns(engine::Engine& host, engine::InputState& input);
  void pickTarget(View& view);
  void noteHits(const View& view);
  void enter(Mode mode, const char* reason);

  // When a mode applies, why (nullptr: it does not).
  const char* evadeReason(const View& view) const;
  const char* shelterReason(const View& view) const;
  ShelterTrip shelterTrip(const View& view) const;

  // The modes: each sets the controls for the frame.
  void evade(const View& view, const char* reason, engine::InputState& input);
  void shelter(const View& view, const char* reason, engine::InputState& input);
  void attackOrBreak(const View& view, engine::InputState& input);
  void finish(const View& view, const engine::SceneObject& finishLine, engine::InputState& input);
  void circle(const View& view, engine::InputState& input);

  Tuning tuning_;
  engine::ObjectRef target_;
  float lastHealth_ = 100;
  double missionStart_ = -1;
  double evadeUntil_ = 0;
  double breakUntil_ = 0;
  engine::Vec3 evadeFrom_{0, 0, 0};
  bool breaking_ = false;
  const char* breakReason_ = "";
  Mode mode_ = Mode::None;
  const char* reason_ = "";
};

}  // namespace world
