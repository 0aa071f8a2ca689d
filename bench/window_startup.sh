#!/bin/sh
# Start-up of the window game: from process start to the first drawn frame, as the game logs it
# ("window: first frame drawn N ms after the process started"), over several runs in one Xvfb with
# Mesa's software renderer. Prints each run and the median. Goal: under 300 ms.
#   bench/window_startup.sh [RUNS] [BUILD]
set -eu
runs=${1:-10}
build=${2:-build}
bin="$build/src/app/korvalen"
[ -x "$bin" ] || { echo "window_startup: build $bin first"; exit 2; }
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
xvfb-run -a -s "-screen 0 1280x720x24" sh -c '
  bin=$1 runs=$2
  data=$(mktemp -d)
  trap "rm -rf \"$data\"" EXIT
  i=0
  while [ $i -lt "$runs" ]; do
    rm -rf "$data/run"
    log="$data/log"
    "$bin" --data-dir "$data/run" >"$log" 2>&1 &
    pid=$!
    n=0
    while ! grep -q "first frame drawn" "$log" && [ $n -lt 100 ]; do sleep 0.05; n=$((n + 1)); done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sed -n "s/.*first frame drawn \([0-9]*\) ms.*/\1/p" "$log"
    i=$((i + 1))
  done' sh "$bin" "$runs" | sort -n | awk '{ v[NR] = $1; print "run: " $1 " ms" } END {
    if (NR == 0) { print "window_startup: no frame was drawn"; exit 1 }
    printf "median: %d ms over %d runs (min %d, max %d)\n", v[int((NR + 1) / 2)], NR, v[1], v[NR] }'
