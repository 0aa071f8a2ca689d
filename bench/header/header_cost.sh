#!/bin/sh
# What a behaviour pays for its one include: preprocesses a 16-line behaviour the way the build
# compiles game code and counts the lines, in all and by where they come from (glm, the standard
# library, the engine's own headers), then times a syntax-only compile of it.
# Usage: bench/header/header_cost.sh [SOURCE_ROOT]   (default: this checkout)
set -eu
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
src="$(cd "$(dirname "$0")" && pwd)/sixteen_line_behaviour.cpp"
cxx=${CXX:-c++}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$cxx" -std=c++20 -O2 -I"$root/src" -E "$src" >"$out"
echo "g++ -E | wc -l: $(wc -l <"$out")"
# Line markers name the file the lines after them come from.
awk '
  /^# [0-9]+ "/ { f = $3; next }
  { total++
    if (f ~ /glm\//) glm++
    else if (f ~ /\/usr\/include|\/usr\/lib/) std++
    else if (f ~ /\/src\/engine\//) eng++
    else other++ }
  END { printf "code lines: %d (glm %d, standard library %d, engine headers %d, other %d)\n",
        total, glm, std, eng, other }' "$out"
start=$(date +%s.%N)
"$cxx" -std=c++20 -O2 -I"$root/src" -fsyntax-only "$src"
end=$(date +%s.%N)
echo "syntax-only compile: $(echo "$end - $start" | bc) s"
