// Counts heap allocations made by the whole program at the malloc level, so a test or benchmark can
// show that a call (a store read, a steady-state frame) makes none, and sees the allocations of
// Bullet, SQLite and OpenAL Soft as well as our own. Link allocation_counter.cpp into the program
// that uses it: it takes over malloc and its relatives (and, under the sanitizers, which own malloc
// themselves, only operator new).
#pragma once

#include <cstddef>

namespace testing_support {
std::size_t allocationCount();
// Only the calling thread's, for a check that other threads (the ad networks') must not disturb.
std::size_t allocationCountOnThisThread();
// True when every malloc of the process is counted; false when only operator new is (sanitizer builds).
bool countsMalloc();
}  // namespace testing_support
