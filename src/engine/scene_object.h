// A scene object: name, tag, active state, place in the tree, transform, and the components it carries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component_kinds.h"
#include "engine/components.h"
#include "engine/object_ref.h"
#include "engine/vector.h"

namespace engine {

class Behaviour;
class Engine;
class Host;

// The tag of an object that was given none.
inline constexpr const char* kUntagged = "Untagged";

class SceneObject {
 public:
  SceneObject(Engine& host, ObjectRef self, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  bool compareTag(std::string_view t) const { return tag_ == t; }
  ObjectRef ref() const { return self_; }
  // The slash-separated names from the root, for messages and scenario addresses.
  std::string path() const;

  // Active state: the object's own flag, and whether it and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Tree.
  SceneObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child by index; an index out of range is a fault in the caller (throws std::out_of_range).
  SceneObject& child(int index) const;
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* findChild(std::string_view name) const;
  void setParent(SceneObject* parent, bool keepWorldPose = true);

  // Transform: local values are stored, world values derived.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  void setLocalRotation(Quat q) { localRotation_ = normalized(q); }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { localRotation_ = eulerDegrees(degrees); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  // Both at once, for the physics sync.
  void worldPose(Vec3& position, Quat& rotation) const;
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  // Turns the forward axis towards a world point.
  void lookAt(Vec3 worldPoint);
  // Rotates about the object's own axes by Euler degrees.
  void rotateLocal(Vec3 degrees);
  // Orbits a world point about a world axis by degrees, turning the object with it.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  // Moves along the object's own axes.
  void translateLocal(Vec3 offset);

  // Behaviours, in the order the scene lists them.
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  Behaviour& addBehaviour(std::unique_ptr<Behaviour> b);
  template <class T>
  T* behaviour() const;

  // Engine components: at most one of each type (colliders excepted, which are a list). Every type in
  // the component table (engine/component_kinds.cpp) is found with component<T>() and added with
  // addComponent<T>().
  template <class T>
  T* component() const;
  template <class T>
  T& addComponent();
  std::vector<Collider>& colliders() { return colliders_; }
  const std::vector<Collider>& colliders() const { return colliders_; }

  // The host the object lives in, as its behaviours see it.
  Host& host() const;
  bool destroying() const { return destroying_; }
  bool keptAcrossLoads() const { return kept_; }

 private:
  friend class Engine;
  void refreshActive(bool parentActive);

  Engine& host_;
  ObjectRef self_;
  std::string name_;
  std::string tag_ = kUntagged;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool kept_ = false;
  bool pruneChildren_ = false;  // the host takes destroyed children out of its list at the frame's end
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = kIdentity;
  Vec3 localScale_{1, 1, 1};

  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  // One slot per component type (see componentType<T>()), empty where the object has none.
  struct HeldComponent {
    void* component = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  std::vector<HeldComponent> components_;
  std::vector<Collider> colliders_;
  BodyId colliderBody_ = 0;  // the body carrying the colliders when there is no rigid body
};

template <class T>
T* SceneObject::component() const {
  const auto type = static_cast<std::size_t>(componentType<T>());
  return type < components_.size() ? static_cast<T*>(components_[type].component) : nullptr;
}

template <class T>
T& SceneObject::addComponent() {
  if (T* existing = component<T>()) return *existing;
  const auto type = static_cast<std::size_t>(componentType<T>());
  if (type >= components_.size()) components_.resize(type + 1);
  T* made = new T();
  if constexpr (requires { made->owner = this; }) made->owner = this;
  components_[type] = {made, [](void* c) { delete static_cast<T*>(c); }};
  return *made;
}

// A component reference resolves through the object carrying it.
template <class C>
C* Ref<C>::get() const {
  SceneObject* o = object.get();
  return o ? o->component<C>() : nullptr;
}

template <class T>
T* SceneObject::behaviour() const {
  for (const auto& b : behaviours_)
    if (auto* t = dynamic_cast<T*>(b.get()); t && !t->destroyed()) return t;
  return nullptr;
}

}  // namespace engine
