#!/bin/sh
# The first-mission run twice in one data folder: the second run finds the purchase and the cash kept.
set -u
bin=$1
here=$(dirname "$0")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --quiet --scenario "$here/menu_first_mission.scenario" --data-dir "$data" || exit 1
exec "$bin" --headless --quiet --scenario "$here/menu_purchase_kept_reader.txt" --data-dir "$data"
