// Moves a unit along its route: a unit's "Route" object carries this behaviour, and `path` names an
// object whose children, in order, are the route's points (world positions as the scene places
// them). The unit travels a Catmull-Rom curve through them at `speed` units per second, round and
// round when `loop` is set, else back and forth, facing the way it goes. It joins the route where
// the unit stands. Switching the route object off stops the unit where it is; on again, it goes on.
#pragma once

#include "engine/behaviour.h"
#include "world/routes/spline.h"

namespace world {

class RouteFollower : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(RouteFollower)
 public:
  engine::ObjectRef path;  // the points are its children
  engine::ObjectRef unit;  // what moves; the route object's parent when unset
  float speed = 10;        // units per second
  bool loop = true;
  bool faceTravel = true;
  float distance = 0;   // how far along the route the unit is
  bool forward = true;  // direction of travel on a route that is not a loop

  void onStarted() override;
  void onFrame() override;

  // The unit's velocity in the last frame it moved.
  engine::Vec3 velocity() const { return velocity_; }
  const Spline& spline() const { return spline_; }

 private:
  engine::SceneObject* moved() const;
  Spline spline_;
  std::size_t hint_ = 0;
  engine::Vec3 velocity_{0, 0, 0};
};

}  // namespace world
