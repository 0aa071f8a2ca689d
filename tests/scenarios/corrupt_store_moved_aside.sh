#!/bin/sh
# A progress file that is not a progress store is moved aside, never deleted, and the game starts fresh.
set -u
bin=$1
here=$(dirname "$0")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf 'this is not a database, it is a shopping list: eggs, flour' > "$data/progress.db"
"$bin" --headless --quiet --scenario "$here/corrupt_store_fresh.txt" --data-dir "$data" || exit 1
moved=$(ls "$data" | grep '^progress.db.corrupt' | head -n 1)
if [ -z "$moved" ]; then
  echo "no moved-aside file in $data: $(ls "$data")"
  exit 1
fi
grep -q 'shopping list' "$data/$moved" || { echo "moved-aside file lost its bytes"; exit 1; }
