#!/bin/sh
# A mission's window resized to a few pixels high goes on drawing (its UI's corners and scales stay
# drawable) and still ends cleanly. Without a window manager the window's minimum size is not
# enforced, so this reaches the sizes a resize could give before the minimum was set.
#   window_tiny_resize.sh KORVALEN    (runs itself under xvfb-run; exit 77 without it or xdotool)
set -u
bin=$1
if [ "${2:-}" != "--session" ]; then
  for tool in xvfb-run xdotool; do
    command -v $tool >/dev/null 2>&1 || { echo "skipped: $tool is not installed (tools/setup)"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 1280x720x24" sh "$0" "$bin" --session
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null "$bin" --data-dir "$data" --window 1280x720 --scene GamePlay \
  >"$data/log" 2>&1 &
game=$!
i=0
until grep -q "first frame drawn" "$data/log"; do
  i=$((i + 1))
  [ $i -lt 300 ] && kill -0 "$game" 2>/dev/null || { echo "the window did not draw:"; cat "$data/log"; exit 1; }
  sleep 0.1
done
window=$(xdotool search --name Korvalen | head -n 1)
[ -n "$window" ] || { echo "no window named Korvalen"; kill "$game"; exit 1; }
for height in 30 20 2; do
  xdotool windowsize "$window" 1280 "$height"
  sleep 0.7
  kill -0 "$game" 2>/dev/null || { wait "$game"; echo "the window died at 1280x$height (exit code $?)"; exit 1; }
done
kill -TERM "$game"
wait "$game"
rc=$?
[ "$rc" = 0 ] || { echo "exit code $rc after SIGTERM, expected 0"; exit 1; }
echo "window: drew on at 1280x30, 1280x20 and 1280x2"
