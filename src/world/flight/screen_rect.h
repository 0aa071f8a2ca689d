// Where an object of the screen layout lies on the screen: each UiRect places its object inside the
// parent's rectangle (anchors as fractions of it, offsets in pixels of the 1280x720 reference
// canvas scaled by screen height / 720); an object without one fills its parent; a root's parent is
// the screen.
#pragma once

#include "engine/math.h"
#include "engine/scene_object.h"

namespace world {

struct ScreenRect {
  engine::Vec2 min{0, 0};  // top-left, pixels
  engine::Vec2 max{0, 0};  // bottom-right
  engine::Vec2 centre() const { return (min + max) * 0.5f; }
  engine::Vec2 size() const { return max - min; }
};

inline constexpr float kReferenceHeight = 720.0f;

ScreenRect screenRect(const engine::SceneObject& o, int screenWidth, int screenHeight);

}  // namespace world
