// How a behaviour class describes itself: its fields (for scene files and the scenario runner) and its
// named operations (for delayed calls by name and button bindings). One registry maps class names to
// these descriptions and to a factory.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/component_kinds.h"
#include "engine/components.h"
#include "engine/field_kind.h"
#include "engine/object_ref.h"
#include "engine/vector.h"

namespace engine {

class Behaviour;

// A Ref<T> field whose T is not in the component table: a programming error, stopped at start-up.
[[noreturn]] void missingComponentKind(const std::string& field);

struct FieldInfo : FieldType {
  // Address of the field in an instance, or of the class-wide variable for a static field.
  std::function<void*(Behaviour*)> address;
  bool isStatic = false;
};

enum class ArgKind { None, Int, Float, String };

using OperationArg = std::variant<std::monostate, int, float, std::string>;

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // Calls the operation; returns its float result for operations that have one.
  std::function<std::optional<float>(Behaviour&, const OperationArg&)> call;
};

// What a field of type F is: its kind and, for a component reference, which component.
template <class F>
FieldType fieldTypeOf(std::string name) {
  FieldType fieldType{std::move(name), fieldKindOf<F>(), nullptr, {}};
  if constexpr (IsComponentRef<F>::value) {
    fieldType.component = componentKindOfType(componentType<typename IsComponentRef<F>::Component>());
    if (!fieldType.component) missingComponentKind(fieldType.name);
  }
  return fieldType;
}

struct ClassInfo {
  std::string name;
  std::function<std::unique_ptr<Behaviour>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  bool hasFrameHook = false;
  bool hasOverlayHook = false;

  const FieldInfo* field(std::string_view n) const;
  const OperationInfo* operation(std::string_view n) const;
  int operationIndex(std::string_view n) const;
};

namespace detail {
// What an operation takes (void, int, float or std::string) and gives, read from a member function
// of T or from a callable's call operator whose first parameter is the behaviour.
template <class Sig>
struct MemberSignature;
template <class C, class R>
struct MemberSignature<R (C::*)()> {
  using Arg = void;
  using Result = R;
};
template <class C, class R, class A>
struct MemberSignature<R (C::*)(A)> {
  using Arg = std::remove_cvref_t<A>;
  using Result = R;
};
template <class C, class R>
struct MemberSignature<R (C::*)() const> : MemberSignature<R (C::*)()> {};
template <class C, class R, class A>
struct MemberSignature<R (C::*)(A) const> : MemberSignature<R (C::*)(A)> {};
template <class Sig>
struct CallSignature;
template <class L, class R, class Self>
struct CallSignature<R (L::*)(Self) const> {
  using Arg = void;
  using Result = R;
};
template <class L, class R, class Self, class A>
struct CallSignature<R (L::*)(Self, A) const> {
  using Arg = std::remove_cvref_t<A>;
  using Result = R;
};
template <class T, class F, bool member = std::is_member_function_pointer_v<F>>
struct OperationSignature : MemberSignature<F> {};
template <class T, class F>
struct OperationSignature<T, F, false> : CallSignature<decltype(&F::operator())> {};

template <class A>
constexpr ArgKind argKindOf() {
  if constexpr (std::is_void_v<A>)
    return ArgKind::None;
  else if constexpr (std::is_same_v<A, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<A, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<A, std::string>)
    return ArgKind::String;
  else
    static_assert(sizeof(A) == 0, "an operation takes nothing, an int, a float or a string");
}
}  // namespace detail

// Filled by each class's describe(): fields first, then operations, in the class's own order.
template <class T>
class ClassDescription {
 public:
  explicit ClassDescription(ClassInfo& info) : info_(info) {}

  template <class F>
  ClassDescription& field(std::string name, F T::*member) {
    info_.fields.push_back({fieldTypeOf<F>(std::move(name)),
                            [member](Behaviour* b) -> void* { return &(static_cast<T*>(b)->*member); }});
    return *this;
  }

  // An enumeration held as its number (scene files write 0, 1, ...).
  // An enumeration kept as its int: scene files and scenarios give it as the number or by the name of
  // its value (`names[i]` names value i).
  template <class E>
  ClassDescription& enumField(std::string name, E T::*member, std::vector<std::string> names) {
    static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(int), "an enumeration the size of an int");
    FieldType type = fieldTypeOf<int>(std::move(name));
    type.choices = std::move(names);
    info_.fields.push_back(
        {std::move(type), [member](Behaviour* b) -> void* { return &(static_cast<T*>(b)->*member); }});
    return *this;
  }
  template <class F>
  ClassDescription& staticField(std::string name, F* variable) {
    info_.fields.push_back(
        {fieldTypeOf<F>(std::move(name)), [variable](Behaviour*) -> void* { return variable; }, true});
    return *this;
  }

  // A named operation: a member function of the class, or anything called with the behaviour (and
  // its one argument), so a family of operations can be registered in a loop. It takes nothing, an
  // int, a float or a string, and gives nothing or a float (a result scenarios can check).
  template <class F>
  ClassDescription& op(std::string name, F fn) {
    using Arg = typename detail::OperationSignature<T, F>::Arg;
    using Result = typename detail::OperationSignature<T, F>::Result;
    static_assert(std::is_void_v<Result> || std::is_same_v<Result, float>,
                  "an operation gives nothing or a float");
    info_.operations.push_back({std::move(name), detail::argKindOf<Arg>(),
                                [fn](Behaviour& b, const OperationArg& a) -> std::optional<float> {
                                  T& self = static_cast<T&>(b);
                                  if constexpr (std::is_void_v<Result>) {
                                    if constexpr (std::is_void_v<Arg>)
                                      std::invoke(fn, self);
                                    else
                                      std::invoke(fn, self, std::get<Arg>(a));
                                    return std::nullopt;
                                  } else if constexpr (std::is_void_v<Arg>) {
                                    return std::invoke(fn, self);
                                  } else {
                                    return std::invoke(fn, self, std::get<Arg>(a));
                                  }
                                }});
    return *this;
  }

 private:
  ClassInfo& info_;
};

class ClassRegistry {
 public:
  static ClassRegistry& instance();
  const ClassInfo* find(std::string_view name) const;
  const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }
  ClassInfo& add(std::string name);

  template <class T>
  bool registerClass(std::string name);

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
};

template <class T>
bool ClassRegistry::registerClass(std::string name) {
  ClassInfo& info = add(std::move(name));
  info.create = [] { return std::unique_ptr<Behaviour>(new T()); };
  // Only classes that define their own per-frame or overlay hook join those lists: naming an inherited
  // member through T gives a pointer to a member of the class that declared it.
  info.hasFrameHook = !std::is_same_v<decltype(&T::onFrame), void (Behaviour::*)()>;
  info.hasOverlayHook = !std::is_same_v<decltype(&T::onOverlay), void (Behaviour::*)()>;
  ClassDescription<T> d(info);
  T::describe(d);
  T::classInfo_ = &info;
  return true;
}

}  // namespace engine

// Registers a behaviour class under its own name. The class declares `static void describe(...)` and
// carries KORVALEN_BEHAVIOUR_BODY(Class) in its declaration.
#define KORVALEN_BEHAVIOUR_BODY(Class)                                          \
 public:                                                                        \
  static inline const ::engine::ClassInfo* classInfo_ = nullptr;                \
  const ::engine::ClassInfo& classInfo() const override { return *classInfo_; } \
  static void describe(::engine::ClassDescription<Class>& d);

#define KORVALEN_REGISTER(Class) \
  static const bool Class##_registered = ::engine::ClassRegistry::instance().registerClass<Class>(#Class)
