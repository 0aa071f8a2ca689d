/*
 * Moves cameras by a small step each frame. Two behaviours orbit a centre by their angle as it
 * stands, without the frame time, so their turning rate follows the frame rate. The third looks
 * the dragon up at start and again before each step, then aims its camera, tilts its own object
 * and moves the camera away and up. A reference that resolves to nothing skips that frame's
 * movement.
 */
#include "motion/cameras.h"

#include "engine/behaviour.h"
#include "state/tags.h"

namespace {
constexpr float kTiltSpeed = 2.0f;      // degrees per second about the own x axis
constexpr float kBackAwaySpeed = 2.5f;  // units per second away from the dragon
constexpr float kRisePerFrame = 0.05f;
}  // namespace

void cemraroation::describe(engine::ClassDescription<cemraroation>& d) {
  d.field("target", &cemraroation::target).field("rotationangle", &cemraroation::rotationangle);
}

void cemraroation::onFrame() {
  if (auto* centre = target.get()) object().rotateAround(centre->position(), engine::kUp, rotationangle);
}

void Cameramove::describe(engine::ClassDescription<Cameramove>& d) {
  d.field("Target", &Cameramove::Target).field("rotationangle", &Cameramove::rotationangle);
}

void Cameramove::onFrame() {
  if (auto* centre = Target.get()) object().rotateAround(centre->position(), engine::kUp, rotationangle);
}

void lookingintoplayers::describe(engine::ClassDescription<lookingintoplayers>& d) {
  d.field("target", &lookingintoplayers::target).field("camm", &lookingintoplayers::camm);
}

void lookingintoplayers::findDragon() {
  auto* dragon = host().findWithTag(tags::Player);
  // With no tagged object the reference is emptied, so an earlier dragon is not kept.
  target = dragon ? dragon->ref() : engine::ObjectRef{};
}

void lookingintoplayers::onStarted() { findDragon(); }

void lookingintoplayers::onFrame() {
  findDragon();
  auto* dragon = target.get();
  auto* camera = camm.get();
  if (!dragon || !camera) return;
  const float dt = host().time().deltaTime;
  const engine::Vec3 dragonAt = dragon->position();
  camera->lookAt(dragonAt);
  // If camm is this same object, tilting before lookAt would lose the tilt.
  object().rotateLocal({kTiltSpeed * dt, 0, 0});
  // A negative step moves along the line from the dragon through the camera, away from the dragon.
  camera->setPosition(engine::moveTowards(camera->position(), dragonAt, -kBackAwaySpeed * dt) +
                      engine::Vec3{0, kRisePerFrame, 0});
}

KORVALEN_REGISTER(cemraroation);
KORVALEN_REGISTER(Cameramove);
KORVALEN_REGISTER(lookingintoplayers);
