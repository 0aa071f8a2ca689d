#!/bin/sh
# The web build's CI stage: sets up what it needs (tools/setup --web: emscripten, Chromium, brotli,
# playwright-core, the WebAssembly libraries built once into ~/.cache/korvalen-web), builds the site
# into build-web/, runs the unit tests that make sense in a browser and the scenarios under node
# (build-web-tests/), then the browser playtest (tools/ci/web/playtest.mjs) as a phone held sideways and upright, and
# checks each step's screenshot by content with build/tools/screenshot_check. The screenshots and the
# page's log stay in build-web/playtest/.
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
tools/setup --web
. tools/web-env
tools/web --build-only

# Unit tests under node: one process at a time (getpid() is the same number in every one of them).
prefix=$(tools/web-deps | tail -n 1)
export CCACHE_DIR=${CCACHE_DIR:-/work/.ccache} CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
# shellcheck disable=SC2086
emcmake cmake -S . -B build-web-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALEN_WEB_PREFIX="$prefix" \
  -DKORVALEN_WEB_TESTS=ON $launcher >/dev/null
cmake --build build-web-tests -j "${KORVALEN_WEB_JOBS:-4}" --target web_unit_tests web_scenario_host
node --no-experimental-fetch build-web-tests/tests/web/web_unit_tests.js
# The scenarios, headless, through the game's own command line under node.
sh tests/web/run_scenarios.sh build-web-tests

# The browser playtest, its screenshots checked by content.
tools/build build >/dev/null
out=build-web/playtest
rm -rf "$out"
node tools/ci/web/playtest.mjs build-web/site "$out"
check() {
  shot=$1
  shift
  build/tools/screenshot_check "$out/$shot.png" "$@" >"$out/$shot.checks" || {
    cat "$out/$shot.checks"
    echo "web: the screenshot $shot does not show what it should"
    exit 1
  }
}
player=$(ls "$out" | sed -n 's/^\(player[0-9]\)-7-success.png$/\1/p' | tail -n 1)
# The private tab: the one-line notice under the menu's buttons, then SHARE's line in the same place.
check private-1-menu-no-store not-blank colour 0.38 0.24 0.62 0.34 214 110 26 40 varied 0.37 0.78 0.63 0.86 4 \
  varied 0.29 0.78 0.36 0.86 4
check private-2-link-copied not-blank varied 0.37 0.78 0.63 0.86 4
# Left during the mission: the pause panel's RESUME.
check away-1-paused not-blank colour 0.4 0.44 0.6 0.52 214 110 26 40
# Mostly one flat colour by design: the phone and the two lines are what must be there.
check portrait-1-turn-your-phone varied 0.1 0.55 0.9 0.64 5 colour 0.2 0.4 0.8 0.6 242 193 78 2 no-colour 0 0 1 1 214 110 26 0.5
check "$player-2-menu" not-blank colour 0.38 0.24 0.62 0.34 214 110 26 40 no-colour 0.086 0.12 0.106 0.17 255 255 255 1
check "$player-3-showroom" not-blank colour 0.4 0.82 0.6 0.92 214 110 26 40
check "$player-4-level-grid" not-blank colour 0.04 0.24 0.1 0.33 51 115 191 40
# The camera frames the target, so the ground (with roads and woods) fills the picture.
check "$player-5-mission" not-blank colour 0 0.2 1 0.4 30 80 25 20 varied 0 0.05 1 0.4 5 colour 0 0.75 1 1 30 80 25 20
check "$player-7-success" not-blank varied 0.3 0.2 0.7 0.6 5
# In a new tab after the first was killed, and after the offline reload, the menu's cash label reads
# CASH :100, wider than the CASH :0 before the mission.
check "$player-8-menu-new-tab" not-blank colour 0.38 0.24 0.62 0.34 214 110 26 40 colour 0.086 0.12 0.106 0.17 255 255 255 3
check "$player-9-offline" not-blank colour 0.38 0.24 0.62 0.34 214 110 26 40 colour 0.086 0.12 0.106 0.17 255 255 255 3
echo "web: the browser playtest and its screenshots passed"
