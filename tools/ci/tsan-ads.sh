#!/bin/sh
# Thread sanitizer over the ad networks' hand-off: builds the advert tests with -fsanitize=thread into
# build-tsan-ads/ and runs them; any unguarded sharing between the networks' thread and the game
# thread fails the stage.
set -eu
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
cmake -S . -B build-tsan-ads -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan-ads -j "$jobs" --target platform_ads_tests ads_tests
# The one test that mixes sound leaves out: OpenAL Soft's own device threads are not instrumented.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan-ads/tests/platform/ads/platform_ads_tests \
  --gtest_filter=-SimulatedAds.GameStandsStillAndIsSilentWhileAFullScreenAdvertIsUp
TSAN_OPTIONS="halt_on_error=1" build-tsan-ads/tests/ads/ads_tests
