// The on-screen flight controls of a touch screen: a steering stick, a climb and dive stick and a
// fire button, each an object of the screen layout (its UiRect places it; its Image draws it). A
// touch that begins on a control owns it until it ends; a stick reads -1 to 1 on each axis from how
// far its touch is from the stick's centre, over the stick's radius (half its rectangle), and moves
// its knob object to show it.
#pragma once

#include "engine/behaviour.h"
#include "engine/input.h"
#include "world/flight/screen_rect.h"

namespace world {

class TouchControls : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(TouchControls)
 public:
  engine::ObjectRef steerStick;
  engine::ObjectRef climbStick;
  engine::ObjectRef fireButton;
  engine::ObjectRef steerKnob;  // children of the sticks, moved with the touch
  engine::ObjectRef climbKnob;
  engine::Vec2 steer{0, 0};  // x: -1 left to 1 right
  engine::Vec2 climb{0, 0};  // y: -1 dive to 1 climb (up the screen)
  bool fireHeld = false;

  void onStarted() override;
  // Reads this frame's touches (once per frame, however often it is asked).
  void sample(const engine::InputState& input, int screenWidth, int screenHeight);

 private:
  struct Control {
    int touch = -1;  // the id of the touch that owns it, -1 for none
    bool seen = false;
  };
  void moveKnob(engine::ObjectRef knob, const engine::Vec2* restMin, engine::Vec2 value, float radiusRef);
  Control steer_, climb_, fire_;
  engine::Vec2 steerKnobRest_[2]{}, climbKnobRest_[2]{};
  long sampledFrame_ = -1;
};

}  // namespace world
