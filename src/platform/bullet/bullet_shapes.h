// Turns the host's collider list into Bullet shapes: one shape for the solid colliders and one for the
// triggers, since Bullet can only switch off contact response for a whole collision object.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics_backend.h"

class btCollisionShape;

namespace engine::bullet {

struct ShapeSet {
  std::vector<std::unique_ptr<btCollisionShape>> parts;  // owns every child and the compound
  btCollisionShape* root = nullptr;                      // null when no collider was selected

  ShapeSet();
  ShapeSet(ShapeSet&&) noexcept;
  ShapeSet& operator=(ShapeSet&&) noexcept;
  ~ShapeSet();
};

// Builds the shape from the colliders whose trigger flag equals `triggers`; `user` names the body in
// warnings about unusable sizes.
ShapeSet buildShapes(const std::vector<ColliderShape>& shapes, bool triggers, std::uint64_t user);

// A speck used as the collision shape of a body that has no collider at all, so it can still move.
ShapeSet buildPlaceholderShape();

}  // namespace engine::bullet
