#include "world/flight/touch_controls.h"

#include <algorithm>

#include "engine/engine.h"

namespace world {

namespace {
// A touch may begin a little outside the drawn ring and still take the stick.
constexpr float kGrabSlack = 1.3f;
constexpr float kReferenceHeight = 720.0f;

engine::Vec2 stickValue(engine::Vec2 touch, engine::Vec2 centre, float radius) {
  engine::Vec2 d = (touch - centre) / radius;
  const float length = glm::length(d);
  if (length > 1.0f) d /= length;
  return {d.x, -d.y};  // screen y grows downward; up the screen is positive
}
}  // namespace

void TouchControls::describe(engine::ClassDescription<TouchControls>& d) {
  d.field("steerAnchor", &TouchControls::steerAnchor)
      .field("steerOffset", &TouchControls::steerOffset)
      .field("climbAnchor", &TouchControls::climbAnchor)
      .field("climbOffset", &TouchControls::climbOffset)
      .field("fireAnchor", &TouchControls::fireAnchor)
      .field("fireOffset", &TouchControls::fireOffset)
      .field("stickRadius", &TouchControls::stickRadius)
      .field("fireRadius", &TouchControls::fireRadius)
      .field("steer", &TouchControls::steer)
      .field("climb", &TouchControls::climb)
      .field("fireHeld", &TouchControls::fireHeld);
}

engine::Vec2 TouchControls::centre(Control c, int screenWidth, int screenHeight) const {
  const float scale = static_cast<float>(screenHeight) / kReferenceHeight;
  const engine::Vec2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  switch (c) {
    case Control::Steer:
      return steerAnchor * screen + steerOffset * scale;
    case Control::Climb:
      return climbAnchor * screen + climbOffset * scale;
    case Control::Fire:
      return fireAnchor * screen + fireOffset * scale;
  }
  return {0, 0};
}

float TouchControls::radius(Control c, int screenHeight) const {
  const float scale = static_cast<float>(screenHeight) / kReferenceHeight;
  return std::max(1.0f, (c == Control::Fire ? fireRadius : stickRadius) * scale);
}

void TouchControls::sample(const engine::InputState& input, int screenWidth, int screenHeight) {
  const long frame = host().time().frameCount;
  if (frame == sampledFrame_) return;
  sampledFrame_ = frame;
  if (screenWidth <= 0 || screenHeight <= 0) return;

  const engine::Vec2 steerAt = centre(Control::Steer, screenWidth, screenHeight);
  const engine::Vec2 climbAt = centre(Control::Climb, screenWidth, screenHeight);
  const engine::Vec2 fireAt = centre(Control::Fire, screenWidth, screenHeight);
  const float stickR = radius(Control::Steer, screenHeight);
  const float fireR = radius(Control::Fire, screenHeight);

  bool steerSeen = false, climbSeen = false, fireSeen = false;
  for (const engine::Touch& t : input.touches) {
    const bool ending = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    if (t.phase == engine::TouchPhase::Began) {
      // The fire button is checked first: it is the smaller target and sits between the sticks.
      if (fireTouch_ == kNone && glm::length(t.position - fireAt) <= fireR)
        fireTouch_ = t.id;
      else if (steerTouch_ == kNone && glm::length(t.position - steerAt) <= stickR * kGrabSlack)
        steerTouch_ = t.id;
      else if (climbTouch_ == kNone && glm::length(t.position - climbAt) <= stickR * kGrabSlack)
        climbTouch_ = t.id;
    }
    if (t.id == steerTouch_) {
      steerSeen = !ending;
      steer = ending ? engine::Vec2{0, 0} : stickValue(t.position, steerAt, stickR);
    } else if (t.id == climbTouch_) {
      climbSeen = !ending;
      climb = ending ? engine::Vec2{0, 0} : stickValue(t.position, climbAt, stickR);
    } else if (t.id == fireTouch_) {
      fireSeen = !ending;
    }
  }
  // A touch that ended, or vanished without an end (the app lost focus), lets go of its control.
  if (!steerSeen) {
    steerTouch_ = kNone;
    steer = {0, 0};
  }
  if (!climbSeen) {
    climbTouch_ = kNone;
    climb = {0, 0};
  }
  if (!fireSeen) fireTouch_ = kNone;
  fireHeld = fireSeen;
}

KORVALEN_REGISTER(TouchControls);

}  // namespace world
