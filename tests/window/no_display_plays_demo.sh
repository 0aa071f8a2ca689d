#!/bin/sh
# Without a display, korvalen with no arguments plays the headless demo and says why in one line.
set -u
bin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$data" "$bin" --quiet 2>&1)
rc=$?
echo "$out"
[ "$rc" = 0 ] || { echo "exit code $rc, expected 0"; exit 1; }
echo "$out" | grep -q "no display (DISPLAY and WAYLAND_DISPLAY are unset), playing the headless demo" ||
  { echo "the reason line is missing"; exit 1; }
echo "$out" | grep -q "expectations held" || { echo "the demo did not run"; exit 1; }
