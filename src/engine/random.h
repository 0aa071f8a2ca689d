// Random integers for the game, seeded once per run so a headless run can be replayed.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
  void seed(std::uint32_t s) { gen_.seed(s); }
  // An integer from `min` up to but not including `maxExclusive`; `min` when the range is empty.
  int range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(gen_);
  }

 private:
  std::mt19937 gen_;
};

}  // namespace engine
