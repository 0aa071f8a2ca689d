// The table of engine component kinds that scene files can put on an object: each kind's name, its
// fields (name, kind of value, member) and how it is added to and found on an object. The scene
// checker, the scene builder and the scenario runner all read this one table; adding a kind is one
// entry in component_kinds.cpp. A field's default is the member's initial value in components.h.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_kind.h"

namespace engine {

class SceneObject;

namespace detail {
inline int nextComponentType = 0;
}

// A small number for each engine component type, used to keep components in a slot per type. Types
// are numbered on first use, which is always on the game thread.
template <class T>
int componentType() {
  static const int id = detail::nextComponentType++;
  return id;
}

struct ComponentField : FieldType {
  std::function<void*(void* component)> address;
};

struct ComponentKind {
  std::string name;  // as scene files write it ("Slider", "BoxCollider")
  std::vector<ComponentField> fields;
  // Adds the component to an object (a second one of a kind replaces nothing: the first is reused,
  // colliders excepted) and returns it; finds it (nullptr when the object has none).
  std::function<void*(SceneObject&)> add;
  std::function<void*(const SceneObject&)> find;
  // Runs once the fields a file gave are set; `given` names them.
  std::function<void(void* component, const std::vector<std::string_view>& given)> finish;
  // For Ref<T> fields of this kind: the handle inside one. Kinds sharing a type (colliders) have none.
  ObjectRef* (*refHandle)(void* ref) = nullptr;
  int type = -1;

  const ComponentField* field(std::string_view n) const;
};

const std::vector<ComponentKind>& componentKinds();
const ComponentKind* findComponentKind(std::string_view name);
// The kind a Ref<T> field refers to: the entry of type T (nullptr when T has none).
const ComponentKind* componentKindOfType(int type);

}  // namespace engine
