#!/bin/sh
# Level 1 flown twice in one data folder, as two runs of the game: the first run shows the fire hint,
# the second finds it remembered and shows nothing.
set -u
bin=$1
here=$(dirname "$0")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --quiet --scenario "$here/flight_hints_first_run.txt" --data-dir "$data" || exit 1
exec "$bin" --headless --quiet --scenario "$here/flight_hints_kept_reader.txt" --data-dir "$data"
