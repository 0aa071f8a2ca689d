// Handles to scene objects. A handle is an index into the host's object table plus the generation of
// that slot, so a handle to a destroyed object resolves to nothing instead of dangling.
#pragma once

#include <cstdint>

namespace engine {

class SceneObject;

struct ObjectRef {
  std::uint32_t index = 0;  // slot 0 is never used: a default handle is "none"
  std::uint32_t generation = 0;

  // The object, or nullptr once it has been destroyed (or for "none").
  SceneObject* get() const;
  SceneObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef&) const = default;

  std::uint64_t packed() const { return (std::uint64_t{generation} << 32) | index; }
  static ObjectRef unpack(std::uint64_t v) {
    return {static_cast<std::uint32_t>(v & 0xffffffffu), static_cast<std::uint32_t>(v >> 32)};
  }
};

// A reference to one engine component (a slider, a rigid body, ...) through the object carrying it.
template <class C>
struct Ref {
  ObjectRef object;
  C* get() const;
  C* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
};

}  // namespace engine
