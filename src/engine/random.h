// Random integers for the game, seeded once per run so a headless run can be replayed.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = 5489u);
  ~Random();
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;
  void seed(std::uint32_t s);
  // An integer from `min` up to but not including `maxExclusive`; `min` when the range is empty.
  int range(int min, int maxExclusive);

 private:
  struct Generator;  // the standard Mersenne twister, kept out of this header
  std::unique_ptr<Generator> gen_;
};

}  // namespace engine
