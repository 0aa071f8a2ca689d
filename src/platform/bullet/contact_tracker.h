// Remembers which body pairs touched in the last step so each start of contact is reported once.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include "engine/physics_backend.h"

namespace engine::bullet {

class ContactTracker {
 public:
  // Collision and trigger contact between the same two bodies are separate: a trigger zone can be
  // entered well before the solid colliders meet.
  struct Pair {
    BodyId low = 0;
    BodyId high = 0;
    bool trigger = false;
    std::uint64_t userLow = 0;
    std::uint64_t userHigh = 0;
    auto operator<=>(const Pair&) const = default;
  };

  void beginStep() { current_.clear(); }
  void touch(BodyId a, std::uint64_t userA, BodyId b, std::uint64_t userB, bool trigger);
  // Appends, ordered by body ids, each pair touching now that was not touching at the last step's end.
  void endStep(std::vector<ContactBegin>& begun);
  // A destroyed body's pairs are dropped so nothing about it is ever reported again.
  void forget(BodyId id);

 private:
  std::vector<Pair> previous_;  // sorted, unique
  std::vector<Pair> current_;
};

}  // namespace engine::bullet
