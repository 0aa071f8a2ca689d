// Counts heap allocations made by the whole benchmark process, so a benchmark can show that a
// steady-state frame makes none.
#pragma once

#include <cstddef>

namespace bench {
std::size_t allocationCount();
}
