#!/bin/sh
# Runs one scenario headless with a fresh data folder. A line "# assets: DIR" in the scenario points
# the run at a fixture assets folder (relative to the scenario); "# expect-exit: N" expects that exit.
set -u
bin=$1
file=$2
here=$(dirname "$file")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
assets=$(sed -n 's/^# assets: *//p' "$file" | head -n 1)
want=$(sed -n 's/^# expect-exit: *//p' "$file" | head -n 1)
if [ -n "$assets" ]; then
  "$bin" --headless --quiet --scenario "$file" --data-dir "$data" --assets "$here/$assets"
else
  "$bin" --headless --quiet --scenario "$file" --data-dir "$data"
fi
rc=$?
[ -z "$want" ] && exit $rc
[ "$rc" = "$want" ] && exit 0
echo "exit code $rc, expected $want"
exit 1
