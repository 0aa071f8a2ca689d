/*
 * Turns held fire input into launches. Each frame onFrame runs a cooldown down and calls shoot,
 * which takes an idle fireball from the pool, aims it and launches it. The pool holds references,
 * so the slot of a fireball used up on a hit reads as null until fillPool clones a new one into
 * it. The unit list is collected once in onStarted and filtered through alive at each shot, so a
 * unit that joins the scene later draws no aim assist.
 */
#include "world/flight/dragon_fire.h"

#include <algorithm>
#include <cmath>

#include "combat/enemy_health.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "state/keys.h"
#include "world/flight/fireball.h"
#include "world/flight/flight_settings.h"
#include "world/flight/mission_units.h"
#include "world/flight/touch_controls.h"
#include "world/routes/route_follower.h"

namespace world {

namespace {
constexpr int kMaxPool = 256;
constexpr float kParkDepth = -1000.0f;  // far under the map
constexpr float kParkSpacing = 10.0f;   // parked fireballs never touch each other
}  // namespace

void DragonFire::describe(engine::ClassDescription<DragonFire>& d) {
  d.field("fireball", &DragonFire::fireball)
      .field("mouth", &DragonFire::mouth)
      .field("touchControls", &DragonFire::touchControls)
      .field("rate", &DragonFire::rate)
      .field("poolSize", &DragonFire::poolSize)
      .field("assistAngle", &DragonFire::assistAngle)
      .field("assistRange", &DragonFire::assistRange)
      .field("fired", &DragonFire::fired);
}

// Health counts only while onetime is still set: a unit with onetime cleared is out even with
// health left. An object without EnemyHealth is not alive.
bool DragonFire::alive(const engine::SceneObject& unit) {
  if (!unit.activeInHierarchy() || unit.destroying()) return false;
  for (const auto& b : unit.behaviours())
    if (auto* h = dynamic_cast<const combat::EnemyHealth*>(b.get())) return h->onetime && h->health > 0;
  return false;
}

engine::Vec3 DragonFire::unitVelocity(const engine::SceneObject& unit) {
  for (const auto& b : unit.behaviours()) {
    auto* h = dynamic_cast<const combat::EnemyHealth*>(b.get());
    if (!h) continue;
    if (auto* route = h->splineoff.get(); route && route->activeInHierarchy())
      if (auto* follower = route->behaviour<RouteFollower>()) return follower->velocity();
  }
  return {0, 0, 0};
}

void DragonFire::onStarted() {
  // The lower bound keeps a slot to fire from, and keeps the casts to size_t from turning a
  // negative size into a huge one.
  poolSize = std::clamp(poolSize, 1, kMaxPool);
  pool_.reserve(static_cast<size_t>(poolSize));
  units_ = collectMissionUnits(host());
}

// Serves both the first build and later replacement: it grows the pool to poolSize, then fills
// only the null slots. The slot index fixes the parking place, so slot 3 parks at x = 30. A clone
// that fails leaves its slot null, to be tried again at a later shot.
void DragonFire::fillPool() {
  for (size_t i = pool_.size(); i < static_cast<size_t>(poolSize); ++i) pool_.push_back({});
  for (size_t i = 0; i < pool_.size(); ++i) {
    if (pool_[i]) continue;
    const engine::Vec3 parking{static_cast<float>(i) * kParkSpacing, kParkDepth, 0};
    pool_[i] = host().clone(fireball.name, parking, engine::kIdentity);
    if (auto* o = pool_[i].get()) {
      if (auto* f = o->behaviour<Fireball>()) {
        // Must come before park, which moves the fireball to the stored place; otherwise all would
        // stack at the default one.
        f->setParking(parking);
        f->park();
      }
    }
  }
}

engine::SceneObject* DragonFire::assistTarget(engine::Vec3 from, engine::Vec3 crosshair) const {
  // Cosines stand in for angles: the larger the cosine, the nearer the crosshair. The limit for 8
  // degrees is about 0.990, and bestCos only rises from there. This needs crosshair to have length
  // 1.
  const float cosLimit = std::cos(glm::radians(assistAngle));
  engine::SceneObject* best = nullptr;
  float bestCos = cosLimit;
  for (const engine::ObjectRef& ref : units_) {
    engine::SceneObject* unit = ref.get();
    if (!unit || !alive(*unit)) continue;
    const engine::Vec3 to = unit->position() - from;
    const float distance = glm::length(to);
    // The lower bound avoids dividing by zero when a unit sits at the mouth.
    if (distance < 1e-3f || distance > assistRange) continue;
    const float c = glm::dot(to / distance, crosshair);
    if (c >= bestCos) {
      bestCos = c;
      best = unit;
    }
  }
  return best;
}

void DragonFire::shoot() {
  Fireball* ball = nullptr;
  for (size_t i = 0; i < pool_.size() && !ball; ++i) {
    engine::SceneObject* o = pool_[i].get();
    if (!o) {
      // Used up on a hit: a new one takes its place.
      fillPool();
      o = pool_[i].get();
      if (!o) continue;
    }
    auto* f = o->behaviour<Fireball>();
    if (f && !f->flying) ball = f;
  }
  // The shot is skipped, though onFrame still charges its interval. At the defaults, 11 shots a
  // second lasting 1.8 s keep about 20 in the air, within the pool of 22.
  if (!ball) return;  // every fireball is in the air
  engine::SceneObject* m = mouth.get();
  const engine::Vec3 from = m ? m->position() : object().position();
  const engine::Vec3 crosshair = object().forward();
  engine::Vec3 aim = crosshair;
  if (FlightSettings::read(host().store()).aimAssist) {
    if (engine::SceneObject* target = assistTarget(from, crosshair)) {
      // Lead a moving unit by the time the fireball takes to reach it.
      const engine::Vec3 at = target->position();
      // The time is measured to where the unit is now. At 120 units and speed 120 it is 1 s, so a
      // unit moving at 10 units per second is aimed at 10 units ahead.
      const float flight = glm::length(at - from) / std::max(1.0f, ball->speed);
      aim = at + unitVelocity(*target) * flight - from;
    }
  }
  ball->launch(from, aim);
  ++fired;
}

void DragonFire::onFrame() {
  if (pool_.empty()) fillPool();
  const float dt = host().time().deltaTime;
  if (dt <= 0) return;
  if (host().store().getInt(keys::CompleteFailed) == keys::kFailure) return;
  const engine::InputState& input = host().input();
  bool held = input.fireHeld;
  if (auto* o = touchControls.get()) {
    if (auto* touch = o->behaviour<TouchControls>(); touch && o->activeInHierarchy()) {
      touch->sample(input, host().system().screenWidth, host().system().screenHeight);
      held = held || touch->fireHeld;
    }
  }
  if (!held || rate <= 0) {
    // Stops at zero, so idle time saves up no burst, while quick taps still wait out the interval.
    cooldown_ = std::max(cooldown_ - dt, 0.0f);
    return;
  }
  cooldown_ -= dt;
  const float interval = 1.0f / rate;
  // The overshoot carries over, so the rate holds at low frame rates. At rate 11 the interval is
  // about 0.091 s; a 0.2 s frame starting from zero fires three times and leaves about 0.073. The
  // cap of 8 bounds a very long frame, and the debt left after it is dropped below.
  for (int shots = 0; cooldown_ <= 0 && shots < 8; ++shots) {
    shoot();
    cooldown_ += interval;
  }
  if (cooldown_ < 0) cooldown_ = 0;
}

KORVALEN_REGISTER(DragonFire);

}  // namespace world
