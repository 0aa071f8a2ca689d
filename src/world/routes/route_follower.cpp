/*
 * Carries a unit along a curve by measured distance. Set-up builds the spline from the child
 * points and starts at the sample nearest the unit; each frame then advances the distance, folds
 * it back into range, and places and turns the unit. A spline left empty by set-up keeps the frame
 * step from doing anything.
 */
#include "world/routes/route_follower.h"

#include <cmath>
#include <vector>

#include "engine/behaviour.h"
#include "engine/log.h"
#include "engine/math.h"

namespace world {

void RouteFollower::describe(engine::ClassDescription<RouteFollower>& d) {
  d.field("path", &RouteFollower::path)
      .field("unit", &RouteFollower::unit)
      .field("speed", &RouteFollower::speed)
      .field("loop", &RouteFollower::loop)
      .field("faceTravel", &RouteFollower::faceTravel)
      .field("distance", &RouteFollower::distance)
      .field("forward", &RouteFollower::forward);
}

engine::SceneObject* RouteFollower::moved() const {
  if (auto* u = unit.get()) return u;
  return object().parent();
}

void RouteFollower::onStarted() {
  engine::SceneObject* points = path.get();
  engine::SceneObject* mover = moved();
  if (!points || !mover) {
    engine::Log::warning("route: object '" + object().path() + "', field 'RouteFollower." +
                         (points ? "unit" : "path") + "': nothing to follow; the unit stands still");
    return;
  }
  std::vector<engine::Vec3> at;
  at.reserve(points->children().size());
  for (const engine::SceneObject* p : points->children()) at.push_back(p->position());
  spline_.build(at, loop);
  if (spline_.empty()) {
    engine::Log::warning("route: object '" + object().path() + "', field 'RouteFollower.path': '" +
                         points->path() + "' needs at least two distinct points; the unit stands still");
    return;
  }
  distance = spline_.nearest(mover->position());
}

void RouteFollower::onFrame() {
  if (spline_.empty()) return;
  engine::SceneObject* mover = moved();
  if (!mover) return;
  const float dt = host().time().deltaTime;
  // A zero time step would divide by zero in the velocity below, and a non-finite speed would
  // spoil the stored distance for good.
  if (dt <= 0 || !std::isfinite(speed)) {
    velocity_ = {0, 0, 0};
    return;
  }
  const float total = spline_.length();
  distance += (forward ? 1.0f : -1.0f) * speed * dt;
  if (!spline_.closed()) {
    // Back and forth: turn round at either end.
    if (distance >= total) {
      // The overshoot is reflected: on a route of 100, reaching 103 gives 97, heading back.
      distance = total - std::fmod(distance - total, total);
      forward = false;
    } else if (distance <= 0) {
      distance = std::fmod(-distance, total);
      forward = true;
    }
  } else if (distance >= total || distance < 0) {
    // fmod keeps the sign, so with a negative speed -3 on a loop of 100 stays -3 and then becomes
    // 97.
    distance = std::fmod(distance, total);
    if (distance < 0) distance += total;
  }
  engine::Vec3 tangent;
  const engine::Vec3 from = mover->position();
  const engine::Vec3 to = spline_.at(distance, hint_, &tangent);
  mover->setPosition(to);
  // Measured from where the unit really stood, so the first frame includes its jump onto the
  // curve.
  velocity_ = (to - from) / dt;
  if (!forward) tangent = -tangent;
  if (faceTravel && glm::length(tangent) > 1e-4f) mover->setRotation(engine::lookRotation(tangent));
}

KORVALEN_REGISTER(RouteFollower);

}  // namespace world
