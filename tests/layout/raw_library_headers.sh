#!/bin/sh
# Each outside library's own headers are included only in its folder under src/platform: the game,
# the engine and src/app (which only wires the hosts together) reach them through the platform's
# classes. Prints every include out of place and fails on the first kind found.
#   raw_library_headers.sh SRC_DIR
set -u
src=$1
failed=0
# Header pattern | the folders (under src/) allowed to include it
rules='SDL|imgui|platform/sdl
epoxy/|GL/|GLES|platform/gl platform/sdl
AL/|platform/openal
sqlite3|platform/sqlite
btBullet|Bullet[A-Za-z]*/|LinearMath/|platform/bullet'
echo "$rules" | while IFS= read -r rule; do
  allowed=${rule##*|}
  pattern=${rule%|*}
  found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$src" --include='*.cpp' --include='*.h' |
    while IFS= read -r hit; do
      file=${hit#"$src"/}
      ok=0
      for dir in $allowed; do
        case "$file" in "$dir"/*) ok=1 ;; esac
      done
      [ $ok = 1 ] || echo "$file"
    done)
  if [ -n "$found" ]; then
    echo "headers matching ($pattern) belong in $allowed only:"
    echo "$found"
    exit 1
  fi
done
