#!/bin/sh
# Two copies of the game on one data folder: the second finds the first, reads what it saved, plays
# read-only and says so; nothing it does reaches the file, and the first copy's progress is all there.
set -u
bin=$1
here=$(dirname "$0")
data=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill -9 "$first" 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT
"$bin" --headless --quiet --scenario "$here/two_copies_first.txt" --data-dir "$data" &
first=$!
# Wait (up to twenty seconds) until the first copy holds the folder: a probe started sooner could take
# the folder itself and leave the first copy read-only.
tries=0
until [ "$(cat "$data/progress.db.lock" 2>/dev/null)" = "$first" ]; do
  tries=$((tries + 1))
  [ "$tries" -ge 80 ] && { echo "the first copy never took the data folder"; exit 1; }
  sleep 0.25
done
# Then until it has saved; the probe is itself a second copy.
tries=0
until "$bin" --headless --quiet --scenario "$here/two_copies_probe.txt" --data-dir "$data" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -ge 80 ] && { echo "the first copy never saved its progress"; exit 1; }
  sleep 0.25
done
"$bin" --headless --quiet --scenario "$here/two_copies_second.txt" --data-dir "$data" || exit 1
kill -9 "$first"
wait "$first" 2>/dev/null
first=
exec "$bin" --headless --quiet --scenario "$here/two_copies_after.txt" --data-dir "$data"
