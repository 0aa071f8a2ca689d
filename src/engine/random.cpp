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
  // The generator is the same everywhere, but each C++ library maps its numbers onto a range its own
  // way (the browser build's differs from the desktop's), so a seed would give another game there.
  // This is the desktop library's way written out: the 32-bit draw times the span, the high half
  // kept, the few draws that would favour some values drawn again.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(gen_->engine())) * span;
  auto low = static_cast<std::uint32_t>(product);
  if (low < span) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(0u - span) % span;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(gen_->engine())) * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

}  // namespace engine
