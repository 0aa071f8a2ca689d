#!/bin/sh
# Fuzzes the scene-file loader (scenes, templates, the build list) and the scenario runner with
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, for a bounded time each, seeded
# from the shipped assets and the test scenarios. Any crash, sanitizer report or hang fails the
# stage; the input is left in build-fuzz/crashes/ and belongs in tests/fuzz/TARGET/ once fixed,
# where CTest replays it in every build.
set -eu
cd "$(dirname "$0")/../.."
seconds=${KORVALEN_FUZZ_SECONDS:-45}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_FUZZ=ON \
  -DKORVALEN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target scene_file_fuzz scenario_fuzz

seeds=build-fuzz/seeds
rm -rf "$seeds" build-fuzz/corpus
mkdir -p "$seeds/scene_file" "$seeds/scenario" build-fuzz/crashes
# A scene-file input is one byte naming the kind, then the file. The shipped "GamePlay" scene is
# left out: at over a megabyte it would make every run slow without covering more of the loader.
n=0
add() { # KIND FILE
  n=$((n + 1))
  { printf '%s' "$1"; cat "$2"; } >"$seeds/scene_file/$n-$(basename "$2")"
}
for f in assets/scenes/*.json tests/scenarios/fixtures/*/scenes/*.json; do
  case "$f" in
    */index.json) add l "$f" ;;
    */gameplay.json) ;;
    *) add s "$f" ;;
  esac
done
for f in assets/templates/*.json; do add t "$f"; done
cp tests/fuzz/scene_file/* "$seeds/scene_file/"
cp tests/scenarios/*.scenario assets/demo.scenario tests/fuzz/scenario/* "$seeds/scenario/"

for target in scene_file scenario; do
  mkdir -p "build-fuzz/corpus/$target"
  echo "fuzz: $target for ${seconds}s"
  log="build-fuzz/$target.log"
  status=0
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target-" \
    "build-fuzz/corpus/$target" "$seeds/$target" >"$log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz: $target failed (exit $status); the input is in build-fuzz/crashes/"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
done
