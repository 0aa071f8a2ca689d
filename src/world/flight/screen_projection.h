// Where a point of the world shows on the screen, as the window draws it: the camera looks along its
// own +z with +x to the right, its field of view is the vertical one, and the picture fills the
// screen. The same sums as the renderer's, kept here so the game's marks (target brackets, the edge
// arrow) land on what they mark.
#pragma once

#include "engine/components.h"
#include "engine/math.h"
#include "engine/scene_object.h"

namespace world {

struct ScreenView {
  engine::Vec3 position{0, 0, 0};
  engine::Quat rotation{1, 0, 0, 0};
  float tanHalfFov = 0.577f;  // tan of half the vertical field of view
  float width = 1280, height = 720;

  // The view of `camera` (an object with a Camera) on a screen of that many pixels.
  static ScreenView of(const engine::SceneObject& camera, int widthPx, int heightPx);
  // `p` in the camera's own axes: x right, y up, z ahead.
  engine::Vec3 toCamera(engine::Vec3 p) const { return glm::inverse(rotation) * (p - position); }
  // Screen pixels from the top-left of a point ahead of the camera; false (and `out` untouched) for
  // a point beside or behind it.
  bool toScreen(engine::Vec3 p, engine::Vec2& out) const;
  bool onScreen(engine::Vec2 px, float margin = 0) const {
    return px.x >= margin && px.y >= margin && px.x <= width - margin && px.y <= height - margin;
  }
  // Pixels a length of `worldSize` at distance `depth` ahead spans on the screen.
  float pixels(float worldSize, float depth) const;
  // The direction on the screen (degrees clockwise from up) in which `p` lies from the middle of the
  // picture, in front, beside or behind the camera alike; a point straight behind lies down.
  float screenAngle(engine::Vec3 p) const;
  // Where a ray from the middle of the screen at `angleDegrees` leaves the screen, `inset` pixels in.
  engine::Vec2 edgePoint(float angleDegrees, float inset) const;
};

}  // namespace world
