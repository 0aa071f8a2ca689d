// Flies the dragon: it cruises forward, the "Horizontal" axis yaws it (banking into the turn), the
// "Vertical" axis climbs and dives, "Boost" speeds it up while boost lasts. Pitch and bank have limits
// so it never flips; it turns back at the edge of the map and pulls up near the ground and the
// ceiling. It drives the dragon's own rigid body (dynamic, gravity off) by its velocity, so contacts
// stay real. Input comes from the engine's input state plus the on-screen sticks, if the scene has
// them. When the level has failed it stops flying and lets the dragon fall. On its first flying frame
// it turns to face the nearest live unit (faceFirstTarget), so a new player sees where to go.
#pragma once

#include "engine/behaviour.h"
#include "world/flight/flight_settings.h"

namespace world {

class FlightController : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(FlightController)
 public:
  float cruiseSpeed = 28;  // units per second
  float boostSpeed = 50;
  float boostSeconds = 3;   // a full boost lasts this long ...
  float boostRecharge = 6;  // ... and refills in this long
  float turnRate = 70;      // degrees per second of heading at full stick
  float pitchRate = 70;     // degrees per second that the nose moves towards the stick's pitch
  float maxPitch = 35;      // degrees up or down
  float maxBank = 40;       // degrees into a turn
  float minHeight = 4;      // above the ground; the dragon pulls up below minHeight + 10
  float maxHeight = 150;
  float mapHalfSize = 560;          // the map is the square from -mapHalfSize to mapHalfSize in x and z
  engine::ObjectRef touchControls;  // the on-screen sticks (optional)
  float boost = 1;                  // boost left, 0 to 1
  bool faceFirstTarget = true;      // start the mission heading for the nearest live unit

  void onFrame() override;

  // For the settings screen's buttons.
  void toggleInvertPitch();
  void toggleAimAssist();
  void setSensitivity(float sensitivity);

  // The stick and buttons as the flight read them this frame, each -1 to 1.
  float steerInput() const { return steer_; }
  float climbInput() const { return climb_; }
  float pitchDegrees() const { return pitch_; }
  float bankDegrees() const { return bank_; }
  float speed() const { return speed_; }

 private:
  void readInput(const FlightSettings& settings, bool& boosting);
  // The heading (degrees, as the flight counts it) towards the nearest live unit; false when none.
  bool headingToNearestUnit(float& yaw) const;
  bool started_ = false;
  float steer_ = 0, climb_ = 0;
  float yaw_ = 0;               // heading, degrees about the up axis from +z towards +x
  float pitch_ = 0, bank_ = 0;  // nose up and right wing down are positive
  float speed_ = 0;
  bool falling_ = false;
  bool boostSpent_ = false;
};

}  // namespace world
