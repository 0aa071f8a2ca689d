#include "world/flight/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "world/flight/mission_units.h"

namespace world {

namespace {
// The flat heading of the dragon; straight up or down keeps the last sensible one.
engine::Vec3 flatForward(const engine::SceneObject& o) {
  engine::Vec3 f = o.forward();
  f.y = 0;
  const float l = glm::length(f);
  return l > 1e-4f ? f / l : engine::kForward;
}

// Degrees below the horizontal of a point `ahead` along the heading and `below` under the camera.
float downAngle(float below, float ahead) { return glm::degrees(std::atan2(below, std::max(ahead, 0.1f))); }

// The picture's half-height is 30 degrees; what is framed keeps this far inside it.
constexpr float kInView = 25;
// How far (degrees) what must be seen keeps clear of the dragon's picture.
constexpr float kClear = 3;
constexpr float kSnapDistance = 40;
constexpr float kLowest = 3, kHighest = 22;  // the camera's height above the dragon, framed

// The part of the picture the dragon covers, seen from `h` above and `back` behind it: from its
// raised wings and head (above and ahead of its middle) down to its tail, and its wings' span.
struct Cover {
  float top, bottom;  // degrees below the horizontal
  float halfWidth;    // degrees each side of the heading
};
Cover dragonCover(float h, float back) {
  return {downAngle(h - 4.5f, back + 5), downAngle(h + 1.5f, back - 7), glm::degrees(std::atan2(8.0f, back))};
}
// How far (degrees) a point at `down` below the horizontal and `aside` off the heading lies outside
// the dragon's picture; 0 or less when the dragon covers it.
float outside(const Cover& c, float down, float aside) {
  return std::max({c.top - down, down - c.bottom, std::fabs(aside) - c.halfWidth});
}
}  // namespace

void FollowCamera::describe(engine::ClassDescription<FollowCamera>& d) {
  d.field("target", &FollowCamera::target)
      .field("shake", &FollowCamera::shake)
      .field("distance", &FollowCamera::distance)
      .field("height", &FollowCamera::height)
      .field("lookAhead", &FollowCamera::lookAhead)
      .field("smoothing", &FollowCamera::smoothing)
      .field("shakeGain", &FollowCamera::shakeGain)
      .field("frameRange", &FollowCamera::frameRange)
      .field("heightRate", &FollowCamera::heightRate);
}

engine::Vec3 FollowCamera::wantedPosition(const engine::SceneObject& dragon) const {
  return dragon.position() - flatForward(dragon) * distance +
         engine::Vec3{0, placed_ ? heightNow_ : height, 0};
}

FollowCamera::Framing FollowCamera::frame(const engine::SceneObject& dragon,
                                          const engine::SceneObject* target) const {
  const engine::Vec3 flat = flatForward(dragon);
  const engine::Vec3 aim = dragon.forward() * 90.0f;  // the line of fire, from the dragon
  const float aimAhead = glm::dot(aim, flat), aimBelow = -aim.y;
  float targetAhead = 0, targetBelow = 0, targetAside = 0;
  if (target) {
    const engine::Vec3 d = target->position() - dragon.position();
    targetAhead = glm::dot(d, flat);
    targetBelow = -d.y;
    targetAside = d.z * flat.x - d.x * flat.z;
  }
  const float defaultPitch = downAngle(height, distance + lookAhead);
  Framing best{height, defaultPitch};
  float bestCost = 1e9f;
  for (float h = kLowest; h <= kHighest; h += 1.0f) {
    const Cover cover = dragonCover(h, distance);
    const float aimAt = downAngle(h + aimBelow, distance + aimAhead);
    // The tilt keeps the dragon and its line of fire in the picture, the dragon below the middle.
    float lo = std::max(cover.bottom - kInView, aimAt - kInView);
    float hi = std::min(cover.top - kClear, aimAt + kInView);
    float cost = std::fabs(h - height) + std::max(0.0f, kClear - 1 - outside(cover, aimAt, 0)) * 10;
    if (target) {
      const float targetAt = downAngle(h + targetBelow, distance + targetAhead);
      const float aside = glm::degrees(std::atan2(targetAside, distance + targetAhead));
      cost += std::max(0.0f, kClear - outside(cover, targetAt, aside)) * 10;
      lo = std::max(lo, targetAt - kInView);
      hi = std::min(hi, targetAt + kInView);
    }
    if (lo > hi) cost += (lo - hi) * 10;
    if (cost < bestCost) {
      bestCost = cost;
      best = {h, std::min(std::max(defaultPitch, lo), hi)};
    }
  }
  return best;
}

void FollowCamera::kick(float strength) {
  kickLeft_ = 0.35f;
  kickStrength_ = std::clamp(strength, 0.0f, 1.0f);
}

void FollowCamera::onStarted() {
  if (!target.get())
    if (auto* dragon = host().findWithTag("Player")) target = dragon->ref();
  units_ = collectMissionUnits(host());
}

void FollowCamera::onFrame() {
  engine::SceneObject* dragon = target.get();
  if (!dragon || !dragon->activeInHierarchy()) {
    dragon = host().findWithTag("Player");
    target = dragon ? dragon->ref() : engine::ObjectRef{};
  }
  if (!dragon) return;
  const float dt = host().time().deltaTime;
  // The nearest live target, when it lies ahead and near enough to frame.
  const engine::SceneObject* framed = nearestLiveUnit(units_, dragon->position());
  if (framed) {
    const engine::Vec3 d = framed->position() - dragon->position();
    const engine::Vec3 flat = flatForward(*dragon);
    const float ahead = glm::dot(d, flat);
    if (ahead < 5 || d.x * d.x + d.z * d.z > frameRange * frameRange ||
        std::fabs(d.x * flat.z - d.z * flat.x) > ahead * 0.6f)
      framed = nullptr;
  }
  const Framing f = frame(*dragon, framed);
  // A dragon put somewhere else at once (a restart, a jump) takes the camera with it.
  const engine::Vec3 jumped = dragon->position() - flatForward(*dragon) * distance - base_;
  if (placed_ && glm::dot(jumped, jumped) > kSnapDistance * kSnapDistance) placed_ = false;
  if (!placed_) {
    heightNow_ = f.height;
    pitchNow_ = f.pitch;
  } else if (dt > 0) {
    const float k = 1.0f - std::exp(-heightRate * dt);
    heightNow_ += (f.height - heightNow_) * k;
    pitchNow_ += (f.pitch - pitchNow_) * k;
  }
  const engine::Vec3 wanted =
      dragon->position() - flatForward(*dragon) * distance + engine::Vec3{0, heightNow_, 0};
  if (!placed_) {
    base_ = wanted;
    placed_ = true;
  } else if (dt > 0) {
    base_ += (wanted - base_) * (1.0f - std::exp(-smoothing * dt));
  }
  engine::Vec3 swing{0, 0, 0};
  if (auto* s = shake.get())
    if (auto* spring = s->behaviour<ShakeSpring>()) swing = spring->offset() * shakeGain;
  if (kickLeft_ > 0 && dt > 0) {
    kickLeft_ = std::max(0.0f, kickLeft_ - dt);
    const float a = 0.9f * kickStrength_ * (kickLeft_ / 0.35f);
    const float t = kickLeft_ * 60.0f;
    swing += engine::Vec3{std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0} * a;
  }
  object().setPosition(base_ + swing);
  const engine::Vec3 flat = flatForward(*dragon);
  const float pitch = glm::radians(pitchNow_);
  const engine::Vec3 look = flat * std::cos(pitch) - engine::Vec3{0, std::sin(pitch), 0};
  object().lookAt(base_ + look * (distance + lookAhead) + swing * 0.5f);
  host().setListener(object().position(), object().rotation());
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
