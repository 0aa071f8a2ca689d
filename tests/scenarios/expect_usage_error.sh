#!/bin/sh
# Runs the game with the given arguments (after a throw-away data folder, which a case may override)
# and passes only when it refuses them as a usage error: exit code 2 and a message on stderr. An
# argument "@empty@" stands for an empty one (CTest drops empty arguments).
set -u
bin=$1
shift
n=$#
while [ "$n" -gt 0 ]; do
  a=$1
  shift
  [ "$a" = "@empty@" ] && a=""
  set -- "$@" "$a"
  n=$((n - 1))
done
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
err=$("$bin" --headless --quiet --data-dir "$data" "$@" 2>&1 >/dev/null)
rc=$?
if [ "$rc" != 2 ] || [ -z "$err" ]; then
  echo "exit code $rc (expected 2), stderr: $err"
  exit 1
fi
