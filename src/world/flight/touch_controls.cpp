/*
 * Turns touches into two stick values and a held fire button. A control is claimed when a touch
 * begins on it, followed by the touch's id on later frames, and released when that id ends or is
 * no longer reported. The owning ids last between calls, while the `seen` flags are rebuilt in
 * each sampled frame. Knobs are placed relative to offsets noted at start, so `onStarted` has to
 * run before the first sample.
 */
#include "world/flight/touch_controls.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace world {

namespace {
// A touch may begin a little outside the drawn ring and still take the stick.
constexpr float kGrabSlack = 1.3f;

struct Circle {
  engine::Vec2 centre{0, 0};
  float radius = 0;  // 0: the control is not on screen
  bool contains(engine::Vec2 p, float slack = 1.0f) const {
    // The radius test stops a hidden control, whose circle is empty, from taking a touch at its
    // zero centre.
    return radius > 0 && glm::length(p - centre) <= radius * slack;
  }
};

Circle circleOf(engine::ObjectRef ref, int w, int h) {
  const engine::SceneObject* o = ref.get();
  if (!o || !o->activeInHierarchy()) return {};
  const ScreenRect r = screenRect(*o, w, h);
  const engine::Vec2 size = r.size();
  // The circle fits inside the rectangle: 200 by 160 pixels gives a radius of 80.
  return {r.centre(), std::max(0.0f, std::min(size.x, size.y) * 0.5f)};
}

// The caller must rule out a zero radius, which is divided by here. With radius 80, a touch 40
// pixels above the centre reads (0, 0.5); one beyond the rim keeps its direction at length 1.
engine::Vec2 stickValue(engine::Vec2 touch, const Circle& c) {
  engine::Vec2 d = (touch - c.centre) / c.radius;
  const float length = glm::length(d);
  if (length > 1.0f) d /= length;
  return {d.x, -d.y};  // screen y grows downward; up the screen is positive
}
}  // namespace

void TouchControls::describe(engine::ClassDescription<TouchControls>& d) {
  d.field("steerStick", &TouchControls::steerStick)
      .field("climbStick", &TouchControls::climbStick)
      .field("fireButton", &TouchControls::fireButton)
      .field("steerKnob", &TouchControls::steerKnob)
      .field("climbKnob", &TouchControls::climbKnob)
      .field("steer", &TouchControls::steer)
      .field("climb", &TouchControls::climb)
      .field("fireHeld", &TouchControls::fireHeld);
}

void TouchControls::onStarted() {
  auto rest = [](engine::ObjectRef knob, engine::Vec2* out) {
    if (auto* o = knob.get())
      if (auto* r = o->component<engine::UiRect>()) {
        out[0] = r->offsetMin;
        out[1] = r->offsetMax;
      }
  };
  rest(steerKnob, steerKnobRest_);
  rest(climbKnob, climbKnobRest_);
}

void TouchControls::moveKnob(engine::ObjectRef knob, const engine::Vec2* restMin, engine::Vec2 value,
                             float radiusRef) {
  auto* o = knob.get();
  auto* r = o ? o->component<engine::UiRect>() : nullptr;
  if (!r) return;
  // Measured from the resting offsets, so the knob does not drift as calls add up. Moving both
  // corners alike keeps its size, and y is flipped back to the screen's downward axis.
  const engine::Vec2 shift{value.x * radiusRef, -value.y * radiusRef};
  r->offsetMin = restMin[0] + shift;
  r->offsetMax = restMin[1] + shift;
}

void TouchControls::sample(const engine::InputState& input, int screenWidth, int screenHeight) {
  const long frame = host().time().frameCount;
  if (frame == sampledFrame_) return;
  sampledFrame_ = frame;
  // Without a screen size the last values stay as they are, and the division by the height below
  // is avoided.
  if (screenWidth <= 0 || screenHeight <= 0) return;

  const Circle steerAt = circleOf(steerStick, screenWidth, screenHeight);
  const Circle climbAt = circleOf(climbStick, screenWidth, screenHeight);
  const Circle fireAt = circleOf(fireButton, screenWidth, screenHeight);

  // Cleared before the loop so that only touches reported this frame can keep their control.
  steer_.seen = climb_.seen = fire_.seen = false;
  for (const engine::Touch& t : input.touches) {
    const bool ending = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    if (t.phase == engine::TouchPhase::Began) {
      // The fire button first: it is the smaller target and may sit close to a stick.
      if (fire_.touch < 0 && fireAt.contains(t.position))
        fire_.touch = t.id;
      else if (steer_.touch < 0 && steerAt.contains(t.position, kGrabSlack))
        steer_.touch = t.id;
      else if (climb_.touch < 0 && climbAt.contains(t.position, kGrabSlack))
        climb_.touch = t.id;
    }
    // A touch that has just claimed a control also passes through here, so the stick reads its
    // position in the same frame. If the stick is hidden while held, it reads zero but keeps its
    // owner.
    if (t.id == steer_.touch) {
      steer_.seen = !ending;
      steer = ending || steerAt.radius <= 0 ? engine::Vec2{0, 0} : stickValue(t.position, steerAt);
    } else if (t.id == climb_.touch) {
      climb_.seen = !ending;
      climb = ending || climbAt.radius <= 0 ? engine::Vec2{0, 0} : stickValue(t.position, climbAt);
    } else if (t.id == fire_.touch) {
      // Position is not checked again, so fire stays held when the finger slides off the button.
      fire_.seen = !ending;
    }
  }
  // A touch that ended, or vanished without an end (the app lost focus), lets go of its control.
  if (!steer_.seen) {
    steer_.touch = -1;
    steer = {0, 0};
  }
  if (!climb_.seen) {
    climb_.touch = -1;
    climb = {0, 0};
  }
  if (!fire_.seen) fire_.touch = -1;
  fireHeld = fire_.seen;
  // Knob offsets are in reference pixels: on a screen 1440 high, a radius of 160 screen pixels
  // becomes 80.
  const float scale = kReferenceHeight / static_cast<float>(screenHeight);
  moveKnob(steerKnob, steerKnobRest_, steer, steerAt.radius * scale);
  moveKnob(climbKnob, climbKnobRest_, climb, climbAt.radius * scale);
}

KORVALEN_REGISTER(TouchControls);

}  // namespace world
