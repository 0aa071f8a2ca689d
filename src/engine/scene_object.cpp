/*
 * Keeps each object's place in the tree, its active state and its transform, and destroys the
 * components it holds. Only local transform values are stored; world getters fold in each parent
 * up to the root, and world setters convert back through the parent's world values. Active state
 * flows the other way, from parent to children, and changes are passed to the behaviours and then
 * to the host. The host also owns the root list and tag index, which reparenting and retagging
 * must keep in step.
 */
#include "engine/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/math.h"

namespace engine {

SceneObject* ObjectRef::get() const {
  // Index 0 is the null reference, so it never reaches the engine.
  if (index == 0) return nullptr;
  Engine* host = Engine::currentOrNull();
  return host ? host->resolve(*this) : nullptr;
}

SceneObject::SceneObject(Engine& host, ObjectRef self, std::string name)
    : host_(host), self_(self), name_(std::move(name)) {}

Host& SceneObject::host() const { return host_; }

SceneObject::~SceneObject() {
  // Slots are untyped, so each carries the deleter for its own type; slots for types the object
  // lacks are empty and skipped.
  for (HeldComponent& h : components_)
    if (h.component) h.destroy(h.component);
}

void SceneObject::setTag(std::string t) {
  if (t == tag_) return;
  // The old tag is kept because the host's index needs it after tag_ has changed.
  std::string old = std::move(tag_);
  tag_ = std::move(t);
  host_.indexTag(*this, old);
}

std::string SceneObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes the effective state for this object and its whole subtree. An object that is itself
// switched off stays inactive when its parent turns on, and one being destroyed counts as inactive
// whatever its flag says.
void SceneObject::refreshActive(bool parentActive) {
  const bool now = activeSelf_ && parentActive && !destroying_;
  const bool was = activeInHierarchy_;
  // Stored before any callback runs, so behaviours and the host already read the new state.
  activeInHierarchy_ = now;
  if (now != was)
    for (auto& b : behaviours_) b->refreshRunnable();
  if (now && !was) host_.onBecameActive(*this);
  if (!now && was) host_.onBecameInactive(*this);
  // Children see the new state after their parent has been handled.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

SceneObject& SceneObject::child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size()))
    throw std::out_of_range("child index " + std::to_string(index) + " out of range: '" + path() + "' has " +
                            std::to_string(children_.size()) + " children");
  return *children_[index];
}

SceneObject* SceneObject::findChild(std::string_view n) const {
  for (auto* c : children_)
    if (c->name_ == n) return c;
  return nullptr;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  // The world pose must be read before relinking, since it derives from the old parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    auto& roots = host_.roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    host_.roots_.push_back(this);
  // Both setters now measure against the new parent. Local scale is left alone, so the world scale
  // can change.
  if (keepWorldPose) {
    setPosition(wp);
    setRotation(wr);
  }
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// World values walk up the parents once each (scenes are shallow; no cache to keep in step).
Vec3 SceneObject::position() const {
  Vec3 p = localPosition_;
  // Scale, then rotation, then offset: local x 2 under an unrotated parent at x 10 with scale 2
  // gives 10 + 2 * 2 = 14.
  for (const SceneObject* a = parent_; a; a = a->parent_)
    p = a->localPosition_ + a->localRotation_ * (a->localScale_ * p);
  return p;
}

Quat SceneObject::rotation() const {
  Quat q = localRotation_;
  for (const SceneObject* a = parent_; a; a = a->parent_) q = a->localRotation_ * q;
  return q;
}

Vec3 SceneObject::lossyScale() const {
  Vec3 s = localScale_;
  // Multiplies axis by axis and ignores rotations between levels.
  for (const SceneObject* a = parent_; a; a = a->parent_) s *= a->localScale_;
  return s;
}

void SceneObject::worldPose(Vec3& position, Quat& rotation) const {
  Vec3 p = localPosition_;
  Quat q = localRotation_;
  for (const SceneObject* a = parent_; a; a = a->parent_) {
    p = a->localPosition_ + a->localRotation_ * (a->localScale_ * p);
    q = a->localRotation_ * q;
  }
  position = p;
  rotation = q;
}

void SceneObject::setPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  const Vec3 s = parent_->lossyScale();
  const Vec3 local = glm::inverse(parent_->rotation()) * (world - parent_->position());
  // Undoes the parent's scale last; an axis scaled to 0 cannot be inverted, so its local value
  // becomes 0 instead of dividing by zero.
  localPosition_ =
      Vec3{s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void SceneObject::setRotation(Quat world) {
  if (!parent_) {
    localRotation_ = glm::normalize(world);
    return;
  }
  localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * world);
}

void SceneObject::lookAt(Vec3 worldPoint) {
  const Vec3 d = worldPoint - position();
  // A target practically at the object's position gives no direction, so the rotation stays as it
  // was.
  if (glm::length(d) < 1e-6f) return;
  setRotation(lookRotation(d, kUp));
}

void SceneObject::rotateLocal(Vec3 degrees) {
  // Multiplying on the right turns about the object's own axes; on the left it would use the
  // parent's.
  localRotation_ = glm::normalize(localRotation_ * eulerDegrees(degrees));
}

void SceneObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  const Vec3 p = position();
  setPosition(point + q * (p - point));
  setRotation(q * rotation());
}

void SceneObject::translateLocal(Vec3 offset) { setPosition(position() + rotation() * offset); }

Behaviour& SceneObject::addBehaviour(std::unique_ptr<Behaviour> b) {
  b->object_ = this;
  behaviours_.push_back(std::move(b));
  Behaviour& added = *behaviours_.back();
  added.refreshRunnable();
  // An object already active gets no transition from refreshActive, so the host is told here,
  // except while it is building.
  if (activeInHierarchy_ && !host_.building_) host_.onBecameActive(*this);
  return added;
}

}  // namespace engine
