/*
 * Projects world points to pixels from a snapshot of the camera. The snapshot copies the pose, the
 * field of view and the screen size, and the other methods work on those copies alone, so it must
 * be taken again after the camera moves or the window changes size.
 */
#include "world/flight/screen_projection.h"

#include <algorithm>
#include <cmath>

namespace world {

ScreenView ScreenView::of(const engine::SceneObject& camera, int widthPx, int heightPx) {
  ScreenView v;
  camera.worldPose(v.position, v.rotation);
  const engine::Camera* c = camera.component<engine::Camera>();
  // The clamp keeps the tangent positive and finite; an object without a camera is treated as
  // having 60 degrees.
  const float fov = std::clamp(c ? c->fieldOfView : 60.0f, 1.0f, 179.0f);
  v.tanHalfFov = std::tan(glm::radians(fov) * 0.5f);
  v.width = static_cast<float>(std::max(widthPx, 1));
  v.height = static_cast<float>(std::max(heightPx, 1));
  return v;
}

bool ScreenView::toScreen(engine::Vec3 p, engine::Vec2& out) const {
  const engine::Vec3 c = toCamera(p);
  if (c.z <= 0.1f) return false;
  const float aspect = width / height;
  // Both values run from -1 to 1 across the picture. At 60 degrees on 1280x720, a point 10 ahead
  // and 5.77 up gives ny = 1, which lands at (640, 0), the middle of the top edge.
  const float nx = c.x / (c.z * tanHalfFov * aspect);
  const float ny = c.y / (c.z * tanHalfFov);
  out = {(nx + 1) * 0.5f * width, (1 - ny) * 0.5f * height};
  return true;
}

float ScreenView::pixels(float worldSize, float depth) const {
  // At 60 degrees on a 720-pixel-high screen, a length of 9 at depth 100 spans about 56 pixels.
  return depth > 0.1f ? worldSize / (depth * tanHalfFov) * 0.5f * height : 0.0f;
}

float ScreenView::screenAngle(engine::Vec3 p) const {
  const engine::Vec3 c = toCamera(p);
  float x = c.x, y = c.y;
  // Beside or behind the camera x and y stay undivided, because a negative depth would flip the
  // direction.
  if (c.z > 0.1f) {
    // Ahead: the direction of its place in the picture (the same as the view's, scaled by depth).
    x /= c.z;
    y /= c.z;
  }
  if (std::fabs(x) < 1e-5f && std::fabs(y) < 1e-5f) return 180.0f;
  return glm::degrees(std::atan2(x, y));
}

engine::Vec2 ScreenView::edgePoint(float angleDegrees, float inset) const {
  const float a = glm::radians(angleDegrees);
  const engine::Vec2 dir{std::sin(a), -std::cos(a)};  // screen y grows downwards
  const float hw = std::max(width * 0.5f - inset, 1.0f), hh = std::max(height * 0.5f - inset, 1.0f);
  const float tx = std::fabs(dir.x) > 1e-6f ? hw / std::fabs(dir.x) : 1e9f;
  const float ty = std::fabs(dir.y) > 1e-6f ? hh / std::fabs(dir.y) : 1e9f;
  // The ray leaves through whichever side it meets first. On 1280x720 with an inset of 40, 90
  // degrees meets the right side after 600 pixels, at (1240, 360).
  const float t = std::min(tx, ty);
  return {width * 0.5f + dir.x * t, height * 0.5f + dir.y * t};
}

}  // namespace world
