/*
 * Picks the colliders whose trigger flag matches and turns them into Bullet shapes owned by a
 * ShapeSet, whose root is the shape to give to the collision object. A lone collider at the origin
 * becomes the root itself; otherwise a compound holds each child at its centre offset. Bullet
 * keeps plain pointers to shapes, so the set must outlive whatever uses its root.
 */
#include "platform/bullet/bullet_shapes.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <string>

#include "engine/log.h"

namespace engine::bullet {

namespace {

constexpr float kMinSize = 0.01f;
// Bullet's default box margin; smaller boxes get a proportionally smaller one so they keep their size.
constexpr float kBoxMargin = 0.04f;

float positive(float value, std::uint64_t user, const char* field) {
  // NaN fails this comparison as well, so NaN, zero and negative values all take the warning path.
  if (value >= kMinSize) return value;
  Log::warning("physics: body with user " + std::to_string(user) + " has a collider " + field + " of " +
               std::to_string(value) + "; using " + std::to_string(kMinSize));
  return kMinSize;
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& shape, std::uint64_t user) {
  switch (shape.kind) {
    case ShapeKind::Box: {
      const btVector3 half(positive(shape.size.x, user, "size.x") * 0.5f,
                           positive(shape.size.y, user, "size.y") * 0.5f,
                           positive(shape.size.z, user, "size.z") * 0.5f);
      auto box = std::make_unique<btBoxShape>(half);
      // A box 0.1 thick has a half extent of 0.05 and gets a margin of 0.01; from a half extent of
      // 0.2 upwards the margin stays 0.04.
      box->setMargin(std::min(kBoxMargin, 0.2f * half[half.minAxis()]));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(positive(shape.radius, user, "radius"));
    case ShapeKind::Capsule: {
      // Radius 0.5 and height 2 give a centre distance of 1; a height below twice the radius gives
      // 0, which is a sphere.
      const float radius = positive(shape.radius, user, "radius");
      // The host gives the height with both caps; Bullet wants the distance between the cap centres.
      return std::make_unique<btCapsuleShape>(radius, std::max(0.0f, shape.height - 2.0f * radius));
    }
  }
  return std::make_unique<btSphereShape>(0.5f);
}

}  // namespace

// Defaulted here because destroying the unique_ptrs needs the complete btCollisionShape, which the
// header only declares.
ShapeSet::ShapeSet() = default;
ShapeSet::ShapeSet(ShapeSet&&) noexcept = default;
ShapeSet& ShapeSet::operator=(ShapeSet&&) noexcept = default;
ShapeSet::~ShapeSet() = default;

ShapeSet buildShapes(const std::vector<ColliderShape>& shapes, bool triggers, std::uint64_t user) {
  ShapeSet set;
  int selected = 0;
  const ColliderShape* only = nullptr;
  for (const ColliderShape& shape : shapes) {
    if (shape.trigger != triggers) continue;
    ++selected;
    only = &shape;
  }
  if (selected == 0) return set;

  if (selected == 1 && only->center == Vec3(0, 0, 0)) {
    set.parts.push_back(makeShape(*only, user));
    set.root = set.parts.back().get();
    return set;
  }

  // A handful of children: the compound's own bounding tree would cost more than it saves.
  auto compound = std::make_unique<btCompoundShape>(false, selected);
  for (const ColliderShape& shape : shapes) {
    if (shape.trigger != triggers) continue;
    set.parts.push_back(makeShape(shape, user));
    btTransform local;
    local.setIdentity();
    local.setOrigin(btVector3(shape.center.x, shape.center.y, shape.center.z));
    compound->addChildShape(local, set.parts.back().get());
  }
  // Taken before the move, which leaves `compound` null.
  set.root = compound.get();
  set.parts.push_back(std::move(compound));
  return set;
}

ShapeSet buildPlaceholderShape() {
  ShapeSet set;
  set.parts.push_back(std::make_unique<btSphereShape>(0.05f));
  set.root = set.parts.back().get();
  return set;
}

}  // namespace engine::bullet
