// The on-screen flight controls of a touch screen: a steering stick (bottom left), a climb and dive
// stick (bottom right) and a fire button above it. Each is a circle placed like a screen rectangle:
// an anchor (a fraction of the screen, (0,0) top-left, y down) plus an offset in pixels of the
// 1280x720 reference canvas, scaled by screen height / 720. A touch that begins on a control owns it
// until it ends; a stick reads -1 to 1 on each axis from how far its touch is from the centre.
#pragma once

#include "engine/behaviour.h"
#include "engine/input.h"

namespace world {

class TouchControls : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(TouchControls)
 public:
  // Layout.
  engine::Vec2 steerAnchor{0, 1};
  engine::Vec2 steerOffset{170, -170};
  engine::Vec2 climbAnchor{1, 1};
  engine::Vec2 climbOffset{-170, -170};
  engine::Vec2 fireAnchor{1, 1};
  engine::Vec2 fireOffset{-400, -130};
  float stickRadius = 110;  // reference pixels; the knob's full travel
  float fireRadius = 75;
  // State, for the screen to draw the knobs and the pressed button.
  engine::Vec2 steer{0, 0};  // x: -1 left to 1 right
  engine::Vec2 climb{0, 0};  // y: -1 dive to 1 climb (up the screen)
  bool fireHeld = false;

  // Reads this frame's touches (once per frame, however often it is asked).
  void sample(const engine::InputState& input, int screenWidth, int screenHeight);

  enum class Control { Steer, Climb, Fire };
  // Where a control is drawn, in screen pixels, and its radius in pixels.
  engine::Vec2 centre(Control c, int screenWidth, int screenHeight) const;
  float radius(Control c, int screenHeight) const;

 private:
  static constexpr int kNone = -1;
  int steerTouch_ = kNone;
  int climbTouch_ = kNone;
  int fireTouch_ = kNone;
  long sampledFrame_ = -1;
};

}  // namespace world
