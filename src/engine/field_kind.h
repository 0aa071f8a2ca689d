// The kinds of value that behaviour fields and engine component fields hold. One list serves the scene
// checker, the builder and the scenario runner, for behaviours and components alike.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object_ref.h"
#include "engine/vector.h"

namespace engine {

struct ComponentKind;
struct ButtonBinding;

// A named template (an object tree cloned at run time).
struct TemplateRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

// A named sound clip asset.
struct ClipRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

// A named texture asset (a picture that renderers and the overlay draw).
struct TextureRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Color,
  Object,
  ObjectArray,
  Template,
  TemplateArray,
  Clip,
  TextureArray,  // texture asset names
  ClipName,      // a plain string that must name a sound clip
  Choice,        // a string that must be one of the field's choices
  ComponentRef,  // Ref<T>: an engine component on the object at the given path
  FloatMap,      // named numbers (an animator's float parameters)
  LinePoints,    // the two points of a line
  Bindings,      // a button's calls to named operations
};

template <class T>
struct IsComponentRef : std::false_type {};
template <class C>
struct IsComponentRef<Ref<C>> : std::true_type {
  using Component = C;
};

using FloatMap = std::map<std::string, float, std::less<>>;

template <class T>
constexpr FieldKind fieldKindOf() {
  if constexpr (std::is_same_v<T, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<T, int>)
    return FieldKind::Int;
  else if constexpr (std::is_same_v<T, float>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<T, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<T, Vec2>)
    return FieldKind::Vec2;
  else if constexpr (std::is_same_v<T, Vec3>)
    return FieldKind::Vec3;
  else if constexpr (std::is_same_v<T, Color>)
    return FieldKind::Color;
  else if constexpr (std::is_same_v<T, ObjectRef>)
    return FieldKind::Object;
  else if constexpr (std::is_same_v<T, std::vector<ObjectRef>>)
    return FieldKind::ObjectArray;
  else if constexpr (std::is_same_v<T, TemplateRef>)
    return FieldKind::Template;
  else if constexpr (std::is_same_v<T, std::vector<TemplateRef>>)
    return FieldKind::TemplateArray;
  else if constexpr (std::is_same_v<T, ClipRef>)
    return FieldKind::Clip;
  else if constexpr (std::is_same_v<T, std::vector<TextureRef>>)
    return FieldKind::TextureArray;
  else if constexpr (IsComponentRef<T>::value)
    return FieldKind::ComponentRef;
  else if constexpr (std::is_same_v<T, FloatMap>)
    return FieldKind::FloatMap;
  else if constexpr (std::is_same_v<T, std::array<Vec3, 2>>)
    return FieldKind::LinePoints;
  else if constexpr (std::is_same_v<T, std::vector<ButtonBinding>>)
    return FieldKind::Bindings;
  else
    static_assert(sizeof(T) == 0, "unsupported field type");
}

// What a field is, apart from where it lives: shared by behaviour and component fields.
struct FieldType {
  std::string name;
  FieldKind kind = FieldKind::Bool;
  const ComponentKind* component = nullptr;  // for ComponentRef: the kind it refers to
  std::vector<std::string> choices;          // for Choice; for an enumeration (Int), its values' names
};

// An enumeration's value by name (the index of the name), or -1 when it names none.
inline int enumValueOf(const FieldType& fieldType, std::string_view name) {
  if (fieldType.kind != FieldKind::Int) return -1;
  for (size_t i = 0; i < fieldType.choices.size(); ++i)
    if (fieldType.choices[i] == name) return static_cast<int>(i);
  return -1;
}

// How a field of this kind is described in messages ("a number", "a slider").
std::string fieldKindName(const FieldType& fieldType);

// The handle inside an Object or ComponentRef field; nullptr for other kinds.
ObjectRef* objectHandle(const FieldType& fieldType, void* field);

}  // namespace engine
