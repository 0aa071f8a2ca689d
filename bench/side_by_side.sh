#!/bin/sh
# Korvalen's heaviest mission against GL-117 (Debian's `gl-117` flight simulator, a yardstick only)
# in flight, on one Xvfb with Mesa's llvmpipe at 1280x720 and the same LP_NUM_THREADS, in interleaved
# rounds (GL-117, Korvalen, the barrage, GL-117, ...) so that the load of a shared machine falls on
# all alike. Not part of CI; `tools/setup --bench` installs what it needs.
#
#   bench/side_by_side.sh [ROUNDS] [SECONDS] [BUILD]        (LP_NUM_THREADS=2 bench/side_by_side.sh ...)
#
# - GL-117 flies its Team Deathmatch training mission, reached as a player does: its own config file
#   (written here, in a home of its own: a 1280x720 window, sound off, keyboard controls, the settings
#   it picks for itself on a software renderer) and mouse clicks through its menus (Training, Team
#   Deathmatch, Start Mission). Only the frames after the mission started count.
# - Korvalen flies level 32 (47 units, the most of any level) with the autopilot, in its window at
#   the default quality (medium, set in the store first, so that the first-run choice does not pick
#   another), at full resolution.
# - Both frame rates come from Mesa's own counter, the same for both programs (GALLIUM_HUD=fps and
#   frametime, dumped every 0.1 s into GALLIUM_HUD_DUMP_DIR); the first quarter of each run is left
#   out (start-up). A sample is the mean of its 0.1 s, so a single slow frame is diluted in it.
# - The missile barrage on the dragon (20 homing missiles kept converging on it, every blast left for
#   its 8 s) is `korvalen_render_bench` on the same display: each frame's game step, draw and glFinish
#   timed by the game's clock, frame by frame (its p99 is of single frames).
#
# Prints each round and the median ratio Korvalen/GL-117 over the rounds (goal: at least 1), and the
# p99 frame time against the median (goal: under 2x). `KORVALEN_SBS_SHOTS=DIR` keeps a screenshot of
# each step, to see where a run went if its numbers look wrong.
set -eu
rounds=${1:-3}
seconds=${2:-20}
build=${3:-build}
bin="$build/src/app/korvalen"
bench="$build/bench/render/korvalen_render_bench"
gl117=/usr/games/gl-117
[ -x "$bin" ] || { echo "side_by_side: build $bin first"; exit 2; }
[ -x "$bench" ] || { echo "side_by_side: build $bench first (KORVALEN_BENCH=ON)"; exit 2; }
[ -x "$gl117" ] || { echo "side_by_side: run tools/setup --bench first (needs gl-117)"; exit 2; }
command -v xdotool >/dev/null || { echo "side_by_side: run tools/setup first (needs xdotool)"; exit 2; }

work=$(mktemp -d)
shots=${KORVALEN_SBS_SHOTS:-}
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display of our own: the server picks a free number and says which.
Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb=$!
n=0
while [ ! -s "$work/display" ] && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
[ -s "$work/display" ] || { echo "side_by_side: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
n=0
while ! xdotool getmouselocation >/dev/null 2>&1 && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
sleep 1

shot() { if [ -n "$shots" ]; then mkdir -p "$shots" && import -window root "$shots/$1.png" 2>/dev/null || true; fi; }

# The samples of a HUD dump file from its first quarter on, sorted.
kept() { awk '{ v[NR] = $1 } END { for (i = int(NR / 4) + 1; i <= NR; i++) print v[i] }' "$1" | sort -n; }
# Median fps, median and p99 frame time (ms) of a HUD dump folder.
summarise() {
  fps=$(kept "$1/fps" | awk '{ v[NR] = $1 } END { if (NR) printf "%.1f", v[int((NR + 1) / 2)]; else printf "0" }')
  ms=$(kept "$1/frametime_(ms)" | awk '{ v[NR] = $1 } END {
    i = int(NR * 0.99 + 0.5); if (i < 1) i = 1
    if (NR) printf "%.1f %.1f", v[int((NR + 1) / 2)], v[i]; else printf "0 0" }')
  echo "$fps $ms"
}

# Ends a program this script started, by its id: asked first, then made to.
stop() {
  kill "$1" 2>/dev/null || true
  n=0
  while kill -0 "$1" 2>/dev/null && [ $n -lt 20 ]; do sleep 0.1; n=$((n + 1)); done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

hud() { echo "GALLIUM_HUD=fps,frametime GALLIUM_HUD_PERIOD=0.1 GALLIUM_HUD_DUMP_DIR=$1"; }

fly_gl117() {
  out="$work/gl117.$1"
  rm -rf "$work/home"
  mkdir -p "$out" "$work/home/.gl-117"
  cat >"$work/home/.gl-117/conf" <<'EOF'
 width = 1280
 height = 720
 bpp = 0
 fullscreen = 0
 quality = 0
 view = 20
 dithering = 1
 antialiasing = 1
 specialeffects = 1
 dynamiclighting = 1
 sound = 0
 music = 0
 controls = 0
 difficulty = 1
 brightness = 0
 physics = 0
EOF
  # In a session of its own: it answers a stop signal in ways of its own (in its menus it ignores it).
  # Now and then its first connection to the display is refused; then it is started again.
  tries=0
  while :; do
    rm -f "$out/fps" "$out/frametime_(ms)"
    # shellcheck disable=SC2046
    setsid env HOME="$work/home" $(hud "$out") "$gl117" >"$out/log" 2>&1 </dev/null &
    pid=$!
    sleep 5
    tries=$((tries + 1))
    if kill -0 "$pid" 2>/dev/null || [ $tries -ge 3 ]; then break; fi
    echo "side_by_side: GL-117 did not start ($(grep -m1 -i fatal "$out/log")); again" >&2
    wait "$pid" 2>/dev/null || true
  done
  shot "gl117-$1-intro"
  xdotool mousemove 640 360 click 1   # past the intro
  sleep 3
  xdotool mousemove 200 133 click 1   # Training
  sleep 3
  xdotool mousemove 700 273 click 1   # Team Deathmatch
  sleep 3
  shot "gl117-$1-briefing"
  xdotool mousemove 880 526 click 1   # Start Mission
  sleep 3
  # Only the samples from here on, in flight, count.
  marks=$(wc -l <"$out/fps" 2>/dev/null || echo 0)
  markt=$(wc -l <"$out/frametime_(ms)" 2>/dev/null || echo 0)
  sleep "$seconds"
  shot "gl117-$1-flight"
  stop "$pid"
  tail -n +"$((marks + 1))" "$out/fps" >"$out/flight" && mv "$out/flight" "$out/fps"
  tail -n +"$((markt + 1))" "$out/frametime_(ms)" >"$out/flight" && mv "$out/flight" "$out/frametime_(ms)"
}

# GL-117 in flight; now and then it quits as its mission starts, and is flown again (three times at most).
run_gl117() {
  for try in 1 2 3; do
    fly_gl117 "$1"
    [ -s "$work/gl117.$1/fps" ] && break
    echo "side_by_side: GL-117 drew no flight (try $try); its log ends:" >&2
    tail -3 "$work/gl117.$1/log" >&2
  done
  summarise "$work/gl117.$1"
}

run_korvalen() {
  out="$work/korvalen.$1"
  data="$work/data.$1"
  mkdir -p "$out"
  # The default quality, in the store before the window opens.
  printf 'store set renderQuality int 1\n' >"$work/medium.scenario"
  "$bin" --headless --quiet --data-dir "$data" --scenario "$work/medium.scenario" >/dev/null 2>&1 || true
  # shellcheck disable=SC2046
  env $(hud "$out") "$bin" --data-dir "$data" --window 1280x720 --autoplay 32 >"$out/log" 2>&1 &
  pid=$!
  sleep "$((seconds + 3))"
  shot "korvalen-$1"
  stop "$pid"
  grep -q "quality" "$out/log" && grep "quality" "$out/log" >&2
  summarise "$out"
}

# p50 and p99 frame time (ms) of the render benchmark's barrage, and its fps from the p50.
run_barrage() {
  "$bench" --frames "$((seconds * 30))" --quality medium >"$work/barrage.$1" 2>&1 || true
  sed -n 's/.*whole frame (game + draw): p50 \([0-9.]*\) ms, p99 \([0-9.]*\) ms.*/\1 \2/p' "$work/barrage.$1" |
    awk '{ if ($1 > 0) printf "%.1f %s %s\n", 1000 / $1, $1, $2; else print "0 0 0" }' | grep . || echo "0 0 0"
}

ratio() { awk -v k="$1" -v g="$2" 'BEGIN { printf "%.2f", (g > 0) ? k / g : 0 }'; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "side_by_side: $rounds rounds of ${seconds} s, 1280x720, LP_NUM_THREADS=${LP_NUM_THREADS:-(default)}," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
flight="" barrage="" spread=""
i=1
while [ "$i" -le "$rounds" ]; do
  set -- $(run_gl117 "$i")
  g_fps=$1 g_p50=$2 g_p99=$3
  set -- $(run_korvalen "$i")
  k_fps=$1 k_p50=$2 k_p99=$3
  set -- $(run_barrage "$i")
  b_fps=$1 b_p50=$2 b_p99=$3
  r=$(ratio "$k_fps" "$g_fps") rb=$(ratio "$b_fps" "$g_fps")
  echo "round $i: GL-117 ${g_fps} fps (frame p50 ${g_p50} ms, p99 ${g_p99} ms)," \
    "Korvalen level 32 ${k_fps} fps (p50 ${k_p50} ms, p99 ${k_p99} ms): ratio $r;" \
    "barrage ${b_fps} fps (p50 ${b_p50} ms, p99 ${b_p99} ms): ratio $rb"
  flight="$flight $r" barrage="$barrage $rb"
  spread="$spread $(ratio "$k_p99" "$k_p50") $(ratio "$b_p99" "$b_p50")"
  i=$((i + 1))
done
echo "median ratio Korvalen/GL-117 over $rounds rounds: level 32 $(echo "$flight" | median)," \
  "barrage $(echo "$barrage" | median) (goal: at least 1)"
echo "Korvalen's p99 frame time against its median, the worst run: $(echo "$spread" | tr ' ' '\n' | grep . |
  sort -n | tail -1)x (goal: under 2x)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
