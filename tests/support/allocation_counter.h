// Counts heap allocations made through operator new by the whole program, so a test or benchmark can
// show that a call (a store read, a steady-state frame) makes none. Link allocation_counter.cpp into
// the program that uses it: it replaces the global operator new.
#pragma once

#include <cstddef>

namespace testing_support {
std::size_t allocationCount();
}
