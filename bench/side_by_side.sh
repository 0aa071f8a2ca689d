#!/bin/sh
# Korvalen's heaviest mission against GL-117 (Debian's `gl-117` flight simulator, a yardstick only)
# in flight, on the same Xvfb with Mesa's llvmpipe at 1280x720, the same LP_NUM_THREADS, runs
# interleaved (GL-117, Korvalen, GL-117, ...) so that the load of a shared machine falls on both
# alike. Frame rates come from Mesa's own counter (GALLIUM_HUD=fps,frametime dumped to files), the
# same for both programs. Korvalen flies level 32 with the autopilot in its window; then the render
# benchmark's missile barrage on the dragon gives the busiest frames' figures beside them.
# Not part of CI. Needs `apt-get install gl-117 xdotool imagemagick`.
#
#   bench/side_by_side.sh [PAIRS] [SECONDS] [BUILD]      (LP_NUM_THREADS=2 bench/side_by_side.sh ...)
#
# GL-117 is brought into flight as a player does: its own config file (written here, in a home of
# its own: a 1280x720 window, sound off, the settings it picked for a software renderer) and mouse
# clicks through its menus (Training, Free Flight, Start Mission). `KORVALEN_SBS_SHOTS=DIR` keeps a
# screenshot of each step, to see where it went if the numbers look wrong.
set -eu
pairs=${1:-3}
seconds=${2:-20}
build=${3:-build}
bin="$build/src/app/korvalen"
bench="$build/bench/render/korvalen_render_bench"
gl117=/usr/games/gl-117
[ -x "$bin" ] || { echo "side_by_side: build $bin first"; exit 2; }
[ -x "$gl117" ] || { echo "side_by_side: apt-get install gl-117 first"; exit 2; }
command -v xdotool >/dev/null || { echo "side_by_side: apt-get install xdotool first"; exit 2; }

work=$(mktemp -d)
shots=${KORVALEN_SBS_SHOTS:-}
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display of our own, numbered away from xvfb-run's.
display=$((200 + $$ % 500))
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

shot() { [ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/$1.png" 2>/dev/null || true; }

# Median fps and p99 frame time (ms) of a HUD dump folder, leaving out its first quarter (start-up).
summarise() {
  fps=$(tail -n +2 "$1/fps" 2>/dev/null | awk '{ v[NR] = $1 } END { for (i = int(NR / 4) + 1; i <= NR; i++) print v[i] }' |
    sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", NR ? v[int((NR + 1) / 2)] : 0 }')
  p99=$(tail -n +2 "$1/frametime_(ms)" 2>/dev/null | awk '{ v[NR] = $1 } END { for (i = int(NR / 4) + 1; i <= NR; i++) print v[i] }' |
    sort -n | awk '{ v[NR] = $1 } END { i = int(NR * 0.99); printf "%.1f", NR ? v[i > 0 ? i : 1] : 0 }')
  echo "$fps $p99"
}

hud() { echo "GALLIUM_HUD=fps,frametime GALLIUM_HUD_PERIOD=0.1 GALLIUM_HUD_DUMP_DIR=$1"; }

run_gl117() {
  out="$work/gl117.$1"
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
 controls = 1
 difficulty = 1
 brightness = 0
 physics = 0
EOF
  # shellcheck disable=SC2046
  env HOME="$work/home" $(hud "$out") "$gl117" >"$out/log" 2>&1 &
  pid=$!
  sleep 5
  shot "gl117-$1-intro"
  xdotool mousemove 640 360 click 1   # past the intro
  sleep 3
  xdotool mousemove 200 133 click 1   # Training
  sleep 3
  xdotool mousemove 700 239 click 1   # Free Flight
  sleep 3
  shot "gl117-$1-briefing"
  xdotool mousemove 880 526 click 1   # Start Mission
  sleep 3
  xdotool mousemove 640 360
  # Only the samples from here on, in flight, count.
  mark=$(wc -l <"$out/fps" 2>/dev/null || echo 0)
  sleep "$seconds"
  shot "gl117-$1-flight"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Keep only the flight's samples.
  for f in fps "frametime_(ms)"; do tail -n +"$((mark + 1))" "$out/$f" >"$out/$f.flight" && mv "$out/$f.flight" "$out/$f"; done
  summarise "$out"
}

run_korvalen() {
  out="$work/korvalen.$1"
  mkdir -p "$out"
  # shellcheck disable=SC2046
  env $(hud "$out") "$bin" --data-dir "$work/data.$1" --window 1280x720 --autoplay 32 >"$out/log" 2>&1 &
  pid=$!
  sleep "$((seconds + 3))"
  shot "korvalen-$1"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  summarise "$out"
}

echo "side_by_side: $pairs pairs of ${seconds} s, 1280x720, LP_NUM_THREADS=${LP_NUM_THREADS:-(default)}," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
ratios=""
i=1
while [ "$i" -le "$pairs" ]; do
  set -- $(run_gl117 "$i")
  g_fps=$1 g_p99=$2
  set -- $(run_korvalen "$i")
  k_fps=$1 k_p99=$2
  ratio=$(awk -v k="$k_fps" -v g="$g_fps" 'BEGIN { printf "%.2f", (g > 0) ? k / g : 0 }')
  echo "pair $i: GL-117 ${g_fps} fps (p99 ${g_p99} ms), Korvalen level 32 ${k_fps} fps (p99 ${k_p99} ms): ratio ${ratio}"
  ratios="$ratios $ratio"
  i=$((i + 1))
done
echo "$ratios" | tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END {
  printf "median ratio Korvalen/GL-117: %s over %d pairs (goal: at least 1)\n", v[int((NR + 1) / 2)], NR }'
if [ -x "$bench" ]; then
  echo "missile barrage on the dragon (korvalen_render_bench, its own clock):"
  "$bench" --frames 900 | sed -n 's/^  whole frame/  whole frame/p'
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
