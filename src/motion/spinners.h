// Show pieces, rotors and props that turn or drift on their own.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"

// Turns about its vertical axis at `speed` degrees per second; a swipe picks the direction.
class Rotate : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Rotate)
 public:
  float speed = 0.0f;
  engine::Vec2 initialPos{0, 0};  // where the first touch began
  engine::Vec2 finalPos{0, 0};    // where it ended

  void onStarted() override;
  void onFrame() override;
};

// Orbits the world origin about the world up axis at 30 degrees per second.
class rotationz : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(rotationz)
 public:
  void onFrame() override;
};

// Adds fixed degrees to its local Euler angles every frame.
class helirotations : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(helirotations)
 public:
  float x = 0.0f, y = 0.0f, z = 0.0f;

  void onFrame() override;
};

// Moves a fixed distance along its own axes every frame.
class moveinforwardss : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(moveinforwardss)
 public:
  float x = 0.0f, y = 0.0f, z = 0.0f;

  void onFrame() override;
};
