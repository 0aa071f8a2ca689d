#!/bin/sh
# Screenshots of the game's screens, drawn off screen under Xvfb with Mesa's software renderer, each
# checked by what it shows (not against a stored image). The PNGs stay in build/screenshots/.
#
# One screen a line in SCREENS below, fields separated by '|':
#   name | korvalen options that bring the game there | screenshot_check checks
# Regions are fractions of the picture from its top-left; see tools/screenshot_check.cpp. A screen drawn
# at another size names its own --window after the stage's 1280x720 (the last one counts).
set -eu
cd "$(dirname "$0")/../.."
tools/build build >/dev/null
out=build/screenshots
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

SCREENS='
splash | --frames 60 | not-blank colour 0.38 0.4 0.62 0.47 200 80 50 10 colour 0.37 0.52 0.63 0.6 230 190 130 10 no-colour 0.37 0.52 0.63 0.6 200 80 50 1
main-menu | --scene MainMenuFinal --frames 5 | not-blank colour 0.35 0.24 0.65 0.73 214 110 26 40 colour 0.33 0.13 0.67 0.22 255 255 255 10 colour 0.43 0.88 0.57 0.95 64 77 102 40 varied 0.46 0.89 0.54 0.94 5
showroom | --scenario tests/window/screens/showroom.scenario --frames 3 | not-blank colour 0.035 0.43 0.12 0.57 214 110 26 60 colour 0.46 0.55 0.54 0.66 190 60 40 20 colour 0.37 0.83 0.63 0.92 214 110 26 50 colour 0.33 0.58 0.42 0.68 120 30 20 15 colour 0.6 0.58 0.69 0.68 120 30 20 15
level-grid | --scenario tests/window/screens/level_grid.scenario --frames 3 | not-blank colour 0.05 0.25 0.3 0.33 50 110 200 40 no-colour 0.33 0.25 0.7 0.33 50 110 200 1
ui-widgets | --assets tests/window/fixtures/ui --frames 3 | not-blank colour 0.1 0.3 0.45 0.5 51 191 64 30 colour 0.1 0.5 0.45 0.7 82 80 78 20 varied 0.15 0.12 0.4 0.22 5 colour 0.1 0.75 0.45 0.85 85 210 70 5 colour 0.55 0.1 0.95 0.3 214 92 28 20
mission | --scene GamePlay --frames 30 | not-blank colour 0.475 0.435 0.52 0.46 40 220 40 20 varied 0.015 0.1 0.22 0.16 5 colour 0.74 0.1 0.99 0.19 214 110 26 30 colour 0 0.2 1 0.4 140 175 225 30 colour 0 0.75 1 1 30 80 25 30
rewarded-card | --scenario tests/window/screens/rewarded_card.scenario --frames 3 | not-blank colour 0.05 0.07 0.95 0.3 150 50 20 20 colour 0.05 0.8 0.28 0.92 70 60 70 40 colour 0.2 0.41 0.8 0.47 250 250 250 3 colour 0.35 0.29 0.65 0.38 255 220 120 10
banners | --scenario tests/window/screens/banners.scenario --frames 3 | not-blank colour 0.1 0 0.9 0.08 250 236 200 60 colour 0 0.68 0.22 1 250 236 200 60 colour 0.36 0.3 0.64 0.66 214 110 26 40
autoplay-mission | --autoplay 1 --frames 240 | not-blank colour 0 0.2 1 0.4 140 175 225 30 colour 0 0.75 1 1 30 80 25 30 colour 0.42 0.55 0.6 0.75 190 35 30 7 colour 0.02 0.93 0.26 0.965 90 215 75 60
menu-demo | --scenario tests/window/screens/menu_demo.scenario --frames 300 | not-blank colour 0.34 0.255 0.66 0.31 55 65 85 40 colour 0.35 0.265 0.65 0.3 255 220 120 4
mission-paused | --scenario tests/window/screens/mission_paused.scenario --frames 5 | not-blank colour 0.36 0.3 0.64 0.66 214 110 26 40 varied 0.4 0.28 0.6 0.36 10
controls-panel | --scenario tests/window/screens/controls_panel.scenario --frames 3 | not-blank colour 0.34 0.45 0.66 0.52 214 110 26 40 colour 0.3 0.65 0.36 0.72 214 110 26 30 colour 0.64 0.65 0.7 0.72 214 110 26 30
more-screens | --scene MainMenu --frames 3 | not-blank colour 0.35 0.38 0.4 0.46 214 110 26 40 colour 0.6 0.38 0.64 0.46 214 110 26 40 no-colour 0.647 0.38 0.651 0.46 214 110 26 5
target-marker | --scenario tests/window/screens/target_marker.scenario --frames 3 | not-blank colour 0.03 0.34 0.21 0.41 255 219 77 3 no-colour 0.02 0.255 0.21 0.315 255 219 77 1
narrow-menu | --scene MainMenuFinal --frames 5 --window 600x700 | not-blank colour 0.24 0.26 0.3 0.32 214 110 26 60 colour 0.7 0.26 0.76 0.32 214 110 26 60
narrow-level-grid | --scenario tests/window/screens/level_grid.scenario --frames 3 --window 600x700 | not-blank colour 0.09 0.25 0.14 0.31 50 110 200 40 no-colour 0.6 0.25 0.7 0.31 50 110 200 1
fire-stream | --scenario tests/window/screens/fire_stream.scenario --frames 12 | not-blank colour 0.47 0.47 0.53 0.56 250 165 60 5 colour 0.46 0.52 0.54 0.62 190 60 40 10
blast-smoke | --scenario tests/window/screens/blast_smoke.scenario --frames 40 | not-blank colour 0.66 0.58 0.8 0.78 240 135 45 3 colour 0.1 0.6 0.9 0.8 130 122 105 1
dragon-shadow | --scenario tests/window/screens/dragon_shadow.scenario --frames 3 | not-blank darker 0.449 0.743 0.48 0.778 0.6 0.745 0.69 0.785 0.75 colour 0.46 0.55 0.54 0.66 190 60 40 10
mission-failed | --scenario tests/window/screens/mission_failed.scenario --frames 5 | not-blank colour 0.37 0.49 0.63 0.57 214 110 26 40 no-colour 0.92 0.11 0.98 0.18 214 110 26 5 colour 0.3 0.12 0.7 0.19 242 64 51 5
'

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
failed=0
echo "$SCREENS" | while IFS='|' read -r name options checks; do
  name=$(echo "$name" | tr -d ' ')
  [ -n "$name" ] || continue
  rm -rf "$data/$name"
  # shellcheck disable=SC2086
  if ! timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" build/src/app/korvalen --quiet --data-dir "$data/$name" \
      --window 1280x720 --screenshot "$out/$name.png" $options >"$out/$name.log" 2>&1; then
    echo "screenshots: $name: korvalen failed (see $out/$name.log)"
    cat "$out/$name.log"
    exit 1
  fi
  # shellcheck disable=SC2086
  if ! build/tools/screenshot_check "$out/$name.png" $checks >"$out/$name.checks"; then
    echo "screenshots: $name: a check failed"
    cat "$out/$name.checks"
    exit 1
  fi
  echo "screenshots: $name ok"
done || failed=1
exit $failed
