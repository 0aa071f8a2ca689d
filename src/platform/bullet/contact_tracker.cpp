/*
 * Collects the pairs touching in a step and reports those absent from the step before. Call
 * beginStep, then touch for each contact, then endStep, which walks both sorted lists side by side
 * and keeps the current one for next time.
 */
#include "platform/bullet/contact_tracker.h"

#include <algorithm>

namespace engine::bullet {

void ContactTracker::touch(BodyId a, std::uint64_t userA, BodyId b, std::uint64_t userB, bool trigger) {
  // Lower id first, so (7, 3) and (3, 7) become the same pair.
  if (a < b) {
    current_.push_back({a, b, trigger, userA, userB});
  } else {
    current_.push_back({b, a, trigger, userB, userA});
  }
}

void ContactTracker::endStep(std::vector<ContactBegin>& begun) {
  std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());

  auto old = previous_.begin();
  for (const Pair& pair : current_) {
    while (old != previous_.end() && *old < pair) ++old;
    if (old != previous_.end() && *old == pair) continue;
    begun.push_back({pair.userLow, pair.userHigh, pair.trigger});
  }
  previous_.swap(current_);
}

void ContactTracker::forget(BodyId id) {
  std::erase_if(previous_, [id](const Pair& pair) { return pair.low == id || pair.high == id; });
}

}  // namespace engine::bullet
