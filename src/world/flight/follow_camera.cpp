/*
 * Eases a stored base position towards a place behind and above the dragon, then adds the shake
 * and turns the camera to a point ahead. The shake comes from a separate object whose rigid body
 * is pulled back to its starting place; its distance from there is read each frame. The swing goes
 * into the final pose only and never into the stored base, so shaking does not disturb the
 * smoothing.
 */
#include "world/flight/follow_camera.h"

#include <cmath>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace world {

namespace {
// The flat heading of the dragon; straight up or down keeps the last sensible one.
engine::Vec3 flatForward(const engine::SceneObject& o) {
  engine::Vec3 f = o.forward();
  f.y = 0;
  const float l = glm::length(f);
  return l > 1e-4f ? f / l : engine::kForward;
}
}  // namespace

void FollowCamera::describe(engine::ClassDescription<FollowCamera>& d) {
  d.field("target", &FollowCamera::target)
      .field("shake", &FollowCamera::shake)
      .field("distance", &FollowCamera::distance)
      .field("height", &FollowCamera::height)
      .field("lookAhead", &FollowCamera::lookAhead)
      .field("smoothing", &FollowCamera::smoothing)
      .field("shakeGain", &FollowCamera::shakeGain);
}

engine::Vec3 FollowCamera::wantedPosition(const engine::SceneObject& dragon) const {
  // With the default distances, a dragon at (0, 50, 0) heading along +z puts the camera at (0, 57,
  // -18). Pitch does not matter, since the heading is flat.
  return dragon.position() - flatForward(dragon) * distance + engine::Vec3{0, height, 0};
}

engine::Vec3 FollowCamera::wantedLookPoint(const engine::SceneObject& dragon) const {
  return dragon.position() + flatForward(dragon) * lookAhead;
}

void FollowCamera::onStarted() {
  if (!target.get())
    if (auto* dragon = host().findWithTag("Player")) target = dragon->ref();
}

void FollowCamera::onFrame() {
  engine::SceneObject* dragon = target.get();
  // A target that is gone or inactive is dropped and the tag searched again each frame until a
  // dragon turns up.
  if (!dragon || !dragon->activeInHierarchy()) {
    dragon = host().findWithTag("Player");
    target = dragon ? dragon->ref() : engine::ObjectRef{};
  }
  if (!dragon) return;
  const float dt = host().time().deltaTime;
  const engine::Vec3 wanted = wantedPosition(*dragon);
  // The first frame jumps straight to the wanted place; easing would make the camera glide in from
  // the origin.
  if (!placed_) {
    base_ = wanted;
    placed_ = true;
  } else if (dt > 0) {
    // The exponential makes the catch-up independent of frame rate: at smoothing 5 a 1/60 s frame
    // covers about 8% of the gap, and two half-length frames cover the same share.
    base_ += (wanted - base_) * (1.0f - std::exp(-smoothing * dt));
  }
  engine::Vec3 swing{0, 0, 0};
  if (auto* s = shake.get())
    if (auto* spring = s->behaviour<ShakeSpring>()) swing = spring->offset() * shakeGain;
  object().setPosition(base_ + swing);
  // Half the swing on the look point tilts the view as well; the full swing would only slide it
  // sideways.
  object().lookAt(wantedLookPoint(*dragon) + swing * 0.5f);
}

void ShakeSpring::describe(engine::ClassDescription<ShakeSpring>& d) {
  d.field("stiffness", &ShakeSpring::stiffness)
      .field("damping", &ShakeSpring::damping)
      .field("maxOffset", &ShakeSpring::maxOffset)
      .field("rest", &ShakeSpring::rest);
}

void ShakeSpring::onStarted() { rest = object().position(); }

engine::Vec3 ShakeSpring::offset() const { return object().position() - rest; }

void ShakeSpring::onFrame() {
  engine::RigidBody* rb = object().component<engine::RigidBody>();
  const float dt = host().time().deltaTime;
  if (!rb || rb->isKinematic || dt <= 0) return;
  engine::Vec3 off = offset();
  engine::Vec3 v = rb->velocity();
  // Past the limit the body is put back on the sphere and loses only the outward part of its
  // velocity, so it can still swing home. The test for a positive dot product also prevents a
  // division by zero when `maxOffset` is 0.
  if (glm::length(off) > maxOffset) {
    off = glm::normalize(off) * maxOffset;
    object().setPosition(rest + off);
    if (glm::dot(v, off) > 0) v -= off * (glm::dot(v, off) / glm::dot(off, off));
  }
  v += (-stiffness * off - damping * v) * dt;
  rb->setVelocity(v);
}

KORVALEN_REGISTER(FollowCamera);
KORVALEN_REGISTER(ShakeSpring);

}  // namespace world
