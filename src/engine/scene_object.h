// A scene object: name, tag, active state, place in the tree, transform, and the components it carries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {

class Behaviour;
class Engine;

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
  void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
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

  // Engine components (at most one of each kind, colliders excepted).
  RigidBody* rigidBody() const { return rigidBody_.get(); }
  RigidBody& addRigidBody();
  std::vector<Collider>& colliders() { return colliders_; }
  const std::vector<Collider>& colliders() const { return colliders_; }
  Renderer* renderer() const { return renderer_.get(); }
  Renderer& addRenderer();
  AudioSource* audioSource() const { return audioSource_.get(); }
  AudioSource& addAudioSource();
  Button* button() const { return button_.get(); }
  Button& addButton();
  Label* label() const { return label_.get(); }
  Label& addLabel();
  Slider* slider() const { return slider_.get(); }
  Slider& addSlider();
  LineRenderer* lineRenderer() const { return lineRenderer_.get(); }
  LineRenderer& addLineRenderer();
  Camera* camera() const { return camera_.get(); }
  Camera& addCamera();
  Animator* animator() const { return animator_.get(); }
  Animator& addAnimator();

  Engine& host() const { return host_; }
  bool destroying() const { return destroying_; }
  bool keptAcrossLoads() const { return kept_; }

 private:
  friend class Engine;
  void refreshActive(bool parentActive);

  Engine& host_;
  ObjectRef self_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool kept_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = kIdentity;
  Vec3 localScale_{1, 1, 1};

  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  std::unique_ptr<RigidBody> rigidBody_;
  std::vector<Collider> colliders_;
  BodyId colliderBody_ = 0;  // the body carrying the colliders when there is no rigid body
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioSource> audioSource_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<Label> label_;
  std::unique_ptr<Slider> slider_;
  std::unique_ptr<LineRenderer> lineRenderer_;
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<Animator> animator_;
};

template <class T>
T* SceneObject::behaviour() const {
  for (const auto& b : behaviours_)
    if (auto* t = dynamic_cast<T*>(b.get()); t && !t->destroyed()) return t;
  return nullptr;
}

}  // namespace engine
