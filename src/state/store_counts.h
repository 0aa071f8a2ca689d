// Sums for the counts the progress store keeps (cash, the score): a sum past the range of a stored
// integer stays at its end instead of wrapping round to the other sign.
#pragma once

#include <cstdint>
#include <limits>

namespace state {

inline int cappedSum(int value, int delta) {
  const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace state
