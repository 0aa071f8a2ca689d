#!/bin/sh
# Every shader of the renderer compiles both as GLSL 330 core (the desktop) and as GLSL ES 3.00 (the
# phone build): the files carry no version line, so each is checked with each one prepended, as the
# renderer does when it loads them.
set -eu
cd "$(dirname "$0")/../.."
if ! command -v glslangValidator >/dev/null 2>&1; then
  echo "shaders: glslangValidator is missing (Debian package glslang-tools)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
checked=0
for file in assets/shaders/*.vert assets/shaders/*.frag; do
  [ -e "$file" ] || continue
  ext=${file##*.}
  for target in "330 core" "300 es"; do
    out="$work/shader.$ext"
    { echo "#version $target"; cat "$file"; } >"$out"
    if ! glslangValidator "$out" >"$work/log" 2>&1; then
      echo "shaders: $file does not compile as GLSL $target:" >&2
      sed "s|$out|$file|g" "$work/log" >&2
      failed=1
    fi
    checked=$((checked + 1))
  done
done
if [ "$checked" -eq 0 ]; then
  echo "shaders: no shaders found in assets/shaders" >&2
  exit 1
fi
[ "$failed" -eq 0 ] && echo "shaders: $checked checks passed"
exit "$failed"
