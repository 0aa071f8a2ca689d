#!/bin/sh
# The store keeps every write of a committed frame when the process is killed with SIGKILL right after.
set -u
bin=$1
here=$(dirname "$0")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --quiet --scenario "$here/store_kill_writer.txt" --data-dir "$data"
rc=$?
if [ "$rc" != 137 ] && [ "$rc" != 265 ]; then
  echo "the writer should have been killed (exit 137), got $rc"
  exit 1
fi
exec "$bin" --headless --quiet --scenario "$here/store_kill_reader.txt" --data-dir "$data"
