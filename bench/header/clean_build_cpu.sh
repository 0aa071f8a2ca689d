#!/bin/sh
# The CPU time of a clean build: exports a revision into a fresh folder, configures it and builds
# everything with 4 jobs and without ccache, then prints user+sys (all compiler processes) and wall.
# The machine is shared, so run it for the two revisions back to back and more than once.
# Usage: bench/header/clean_build_cpu.sh [REVISION]   (default: HEAD)
set -eu
rev=${1:-HEAD}
repo=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d /tmp/korvalen-cleanbuild.XXXXXX)
trap 'rm -rf "$dir"' EXIT
git -C "$repo" archive "$rev" | tar -x -C "$dir"
cmake -S "$dir" -B "$dir/build" -G Ninja >/dev/null
CCACHE_DISABLE=1 /usr/bin/time -f "%U %S %e" -o "$dir/time" ninja -C "$dir/build" -j4 >/dev/null
read -r user sys wall <"$dir/time"
echo "$rev: user+sys $(echo "$user + $sys" | bc) s (user $user, sys $sys), wall $wall s, load $(cut -d' ' -f1-3 /proc/loadavg)"
