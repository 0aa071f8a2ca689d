#include "engine/random.h"

#include <random>

namespace engine {

struct Random::Generator {
  std::mt19937 engine;
};

Random::Random(std::uint32_t seed) : gen_(std::make_unique<Generator>()) { gen_->engine.seed(seed); }
Random::~Random() = default;

void Random::seed(std::uint32_t s) { gen_->engine.seed(s); }

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(gen_->engine);
}

}  // namespace engine
