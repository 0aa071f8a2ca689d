#!/bin/sh
# The native window's side of the web build's frame-rate figure: level 32 (the heaviest mission) flown
# by the autopilot in the window game at 1280x720 under Xvfb with Mesa's llvmpipe, at most 1,000
# frames a second, for SECONDS (default 25); prints the window's closing line ("window: N frames
# drawn in S s after the first (F a second)"). bench/web/web_bench.mjs runs it beside the browser's.
#   bench/web/native_level32.sh [SECONDS] [BUILD]
set -eu
seconds=${1:-25}
build=${2:-build}
bin="$build/src/app/korvalen"
[ -x "$bin" ] || { echo "native_level32: build $bin first"; exit 2; }
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
xvfb-run -a -s "-screen 0 1280x720x24" sh -c '
  bin=$1 seconds=$2
  data=$(mktemp -d)
  trap "rm -rf \"$data\"" EXIT
  "$bin" --autoplay 32 --window 1280x720 --fps-cap 1000 --data-dir "$data/run" >"$data/log" 2>&1 &
  pid=$!
  sleep "$seconds"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  grep "frames drawn in" "$data/log" || { tail -5 "$data/log"; exit 1; }' sh "$bin" "$seconds"
