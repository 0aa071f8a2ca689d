#include "world/flight/flight_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "state/keys.h"
#include "world/flight/mission_units.h"
#include "world/flight/touch_controls.h"

namespace world {

namespace {
constexpr float kBankRate = 90.0f;      // degrees per second the wings roll towards their target
constexpr float kGroundMargin = 10.0f;  // the pull-up starts this far above minHeight
constexpr float kEdgeMargin = 60.0f;    // the turn back starts this far inside the edge

float approach(float value, float target, float maxStep) {
  if (value < target) return std::min(value + maxStep, target);
  return std::max(value - maxStep, target);
}

float clampAxis(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }
}  // namespace

void FlightController::describe(engine::ClassDescription<FlightController>& d) {
  d.field("cruiseSpeed", &FlightController::cruiseSpeed)
      .field("boostSpeed", &FlightController::boostSpeed)
      .field("boostSeconds", &FlightController::boostSeconds)
      .field("boostRecharge", &FlightController::boostRecharge)
      .field("turnRate", &FlightController::turnRate)
      .field("pitchRate", &FlightController::pitchRate)
      .field("maxPitch", &FlightController::maxPitch)
      .field("maxBank", &FlightController::maxBank)
      .field("minHeight", &FlightController::minHeight)
      .field("maxHeight", &FlightController::maxHeight)
      .field("mapHalfSize", &FlightController::mapHalfSize)
      .field("touchControls", &FlightController::touchControls)
      .field("boost", &FlightController::boost)
      .field("faceFirstTarget", &FlightController::faceFirstTarget);
  d.op("toggleInvertPitch", &FlightController::toggleInvertPitch)
      .op("toggleAimAssist", &FlightController::toggleAimAssist)
      .op("setSensitivity", &FlightController::setSensitivity);
}

void FlightController::toggleInvertPitch() { FlightSettings::toggleInvertPitch(host().store()); }

void FlightController::toggleAimAssist() { FlightSettings::toggleAimAssist(host().store()); }

void FlightController::setSensitivity(float sensitivity) {
  FlightSettings::writeSensitivity(host().store(), sensitivity);
}

void FlightController::readInput(const FlightSettings& settings, bool& boosting) {
  const engine::InputState& input = host().input();
  float steer = input.horizontal + input.look.x;
  float climb = input.vertical + input.look.y;
  boosting = input.boostHeld;
  if (auto* o = touchControls.get()) {
    if (auto* touch = o->behaviour<TouchControls>(); touch && o->activeInHierarchy()) {
      touch->sample(input, host().system().screenWidth, host().system().screenHeight);
      steer += touch->steer.x;
      climb += touch->climb.y;
    }
  }
  steer_ = clampAxis(steer);
  climb_ = clampAxis(settings.invertPitch ? -climb : climb);
}

bool FlightController::headingToNearestUnit(float& yaw) const {
  const engine::SceneObject* unit = nearestLiveUnit(collectMissionUnits(host()), object().position());
  if (!unit) return false;
  const engine::Vec3 to = unit->position() - object().position();
  yaw = glm::degrees(std::atan2(to.x, to.z));
  return true;
}

void FlightController::onFrame() {
  engine::RigidBody* rb = object().component<engine::RigidBody>();
  if (!rb || rb->isKinematic) return;
  if (host().store().getInt(keys::CompleteFailed) == keys::kFailure) {
    if (!falling_) {
      falling_ = true;
      rb->setUseGravity(true);
    }
    return;
  }
  const float dt = host().time().deltaTime;
  if (dt <= 0) return;

  const FlightSettings settings = FlightSettings::read(host().store());
  bool boosting = false;
  readInput(settings, boosting);

  const engine::Vec3 at = object().position();
  // The heading is the flight's own, taken from the object once: read back from the body each frame,
  // a bump's spin would add to it for good and the stick could not stop the dragon turning.
  if (!started_) {
    started_ = true;
    const engine::Vec3 facing = object().forward();
    yaw_ = glm::degrees(std::atan2(facing.x, facing.z));
    float towards = 0;
    if (faceFirstTarget && headingToNearestUnit(towards)) yaw_ = towards;
  }
  float yaw = yaw_;
  const float rate = settings.sensitivity;

  // Heading: the stick, unless the edge of the map turns the dragon back towards the middle.
  float steer = steer_;
  const float edge = std::max(std::abs(at.x), std::abs(at.z));
  if (edge > mapHalfSize - kEdgeMargin) {
    const float home = glm::degrees(std::atan2(-at.x, -at.z));
    const float off = engine::headingDelta(yaw, home);
    if (std::abs(off) > 20.0f) steer = off > 0 ? 1.0f : -1.0f;
  }
  yaw += steer * turnRate * rate * dt;
  bank_ = approach(bank_, steer * maxBank, kBankRate * dt);

  // Pitch: the stick, overruled near the ground and the ceiling.
  float pitchTarget = climb_ * maxPitch;
  const float floorAt = minHeight + kGroundMargin;
  if (at.y < floorAt)
    pitchTarget = std::max(pitchTarget, maxPitch * std::min(1.0f, (floorAt - at.y) / kGroundMargin));
  const float ceilingAt = maxHeight - kGroundMargin;
  if (at.y > ceilingAt)
    pitchTarget = std::min(pitchTarget, -maxPitch * std::min(1.0f, (at.y - ceilingAt) / kGroundMargin));
  pitch_ = approach(pitch_, std::clamp(pitchTarget, -maxPitch, maxPitch), pitchRate * rate * dt);

  // Boost drains while held and refills while not; once spent it needs the button let go.
  if (!boosting) boostSpent_ = false;
  if (boosting && boost > 0 && !boostSpent_) {
    boost = std::max(0.0f, boost - dt / std::max(0.01f, boostSeconds));
    boostSpent_ = boost <= 0;
  } else {
    boosting = false;
    boost = std::min(1.0f, boost + dt / std::max(0.01f, boostRecharge));
  }
  speed_ = boosting ? boostSpeed : cruiseSpeed;

  yaw_ = std::fmod(yaw, 360.0f);
  const engine::Quat rotation = engine::eulerDegrees({-pitch_, yaw_, -bank_});
  object().setRotation(rotation);
  engine::Vec3 velocity = rotation * engine::kForward * speed_;
  // Hard limits: never below minHeight or above maxHeight, never past the edge.
  if (at.y < minHeight) velocity.y = std::max(velocity.y, (minHeight - at.y) * 4.0f);
  if (at.y > maxHeight) velocity.y = std::min(velocity.y, (maxHeight - at.y) * 4.0f);
  if (at.x > mapHalfSize) velocity.x = std::min(velocity.x, 0.0f);
  if (at.x < -mapHalfSize) velocity.x = std::max(velocity.x, 0.0f);
  if (at.z > mapHalfSize) velocity.z = std::min(velocity.z, 0.0f);
  if (at.z < -mapHalfSize) velocity.z = std::max(velocity.z, 0.0f);
  rb->setVelocity(velocity);
}

KORVALEN_REGISTER(FlightController);

}  // namespace world
