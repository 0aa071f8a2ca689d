#!/bin/sh
# Fuzzes every reader of outside input with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, for a bounded time each: the scene-file loader (scenes, templates, the
# build list), the scenario runner, the values the game reads back from the progress store, the store
# file itself, the ad settings and settings files (and what may stand where they belong: folders,
# FIFOs, devices, files past their size limit), the command line, and the picture and sound decoders. Seeds come from the shipped assets, the test scenarios and tests/fuzz/TARGET/. Any crash, sanitizer report or
# hang fails the stage; the input is left in build-fuzz/crashes/ and belongs in tests/fuzz/TARGET/
# once fixed, where CTest replays it in every build.
set -eu
cd "$(dirname "$0")/../.."
# Seconds for the two largest targets and for each of the others; 2 x 20 + 7 x 7 keeps the stage
# near a minute and a half of fuzzing.
seconds=${KORVALEN_FUZZ_SECONDS:-20}
small_seconds=${KORVALEN_FUZZ_SMALL_SECONDS:-7}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
targets="scene_file scenario stored_values progress_store ad_settings settings_file command_line picture wav"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_FUZZ=ON \
  -DKORVALEN_BENCH=OFF >/dev/null
# shellcheck disable=SC2046
cmake --build build-fuzz -j "$jobs" --target $(for t in $targets; do printf '%s_fuzz ' "$t"; done)

seeds=build-fuzz/seeds
rm -rf "$seeds" build-fuzz/corpus
for t in $targets; do mkdir -p "$seeds/$t"; done
mkdir -p build-fuzz/crashes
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
cp tests/scenarios/*.scenario assets/demo.scenario "$seeds/scenario/"
cp assets/ads.json "$seeds/ad_settings/"
# A settings-file input is one byte for what stands where the file belongs ('r': a regular file), one
# for the reader ('s' settings.json, 'a' the ad settings, 'l' the build list), then the text.
{ printf 'rs'; cat assets/settings.json; } >"$seeds/settings_file/settings.json"
{ printf 'ra'; cat assets/ads.json; } >"$seeds/settings_file/ads.json"
{ printf 'rl'; cat assets/scenes/index.json; } >"$seeds/settings_file/index.json"
cp assets/textures/*.png "$seeds/picture/"
cp assets/sounds/*.wav "$seeds/wav/"
for t in $targets; do cp tests/fuzz/"$t"/* "$seeds/$t/"; done

for target in $targets; do
  case "$target" in
    scene_file | scenario) time=$seconds ;;
    *) time=$small_seconds ;;
  esac
  mkdir -p "build-fuzz/corpus/$target"
  echo "fuzz: $target for ${time}s"
  log="build-fuzz/$target.log"
  status=0
  ALSOFT_DRIVERS=null ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/${target}_fuzz" -max_total_time="$time" -timeout=20 -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target-" \
    "build-fuzz/corpus/$target" "$seeds/$target" >"$log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz: $target failed (exit $status); the input is in build-fuzz/crashes/"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
done
