#!/bin/sh
# Builds into build-tsan/ with ThreadSanitizer and runs the whole test suite there (unit tests,
# scenarios, fuzz regressions). Sound is mixed on loopback devices only (ALSOFT_DRIVERS=null, set
# by the headless host and the unit tests), so no sound server's threads take part, and Mesa's
# software renderer draws on the calling thread (LP_NUM_THREADS=0), since ThreadSanitizer cannot see
# into its worker threads. The one suppression (tools/ci/tsan.supp) is for races reported inside
# OpenAL Soft, which is not instrumented; any other report fails the stage.
set -eu
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_TSAN=ON -DKORVALEN_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:exitcode=66:suppressions=$PWD/tools/ci/tsan.supp ALSOFT_DRIVERS=null LP_NUM_THREADS=0 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 300
