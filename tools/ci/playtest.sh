#!/bin/sh
# Plays level 1 in the game's window as a new player would, under Xvfb with Mesa's software renderer:
# the mouse clicks splash -> menu -> PLAY -> SELECT (the showroom's first dragon), drags the level grid
# down and back up (the drag must scroll it, as a finger's does), clicks level 1, and once
# the mission is up the keys fly it as a person presses them: Space held from the start, Down held
# for 0.75 s after 5.25 s (the dragon starts facing the road vehicle; the dive sweeps the fire over
# it), and after a pass that misses, Left or Right while the screen's edge arrow points that way. It passes when the success panel comes up within 40 s of the mission's
# start and the progress store holds the 100 cash the mission pays (read after the window closes,
# which flushes the store). Each button is clicked only once its colour is on screen, so slow frames
# only make the run longer. The advert networks are switched off (their screens have their own
# checks), so no card stands between the clicks and the mission. About 25 s a pass.
#
#   tools/ci/playtest.sh          (a CI stage: tools/test --sanitize runs it)
#   KORVALEN_PLAYTEST_MANUAL=1 tools/ci/playtest.sh   clicks through to the mission, then waits 60 s
#                                                      for a person's keys (e.g. over x11vnc)
#   KORVALEN_PLAYTEST_ADS=1 tools/ci/playtest.sh      with the shipped advert settings: a card that
#                                                      comes up before the mission is left at once
# Screenshots of each step and the game's log stay in build/playtest/ (or $KORVALEN_PLAYTEST_OUT).
set -eu
cd "$(dirname "$0")/../.."

# Inside the X display: the player's part.
if [ "${1:-}" = "--session" ]; then
  out=$PLAYTEST_OUT
  build/src/app/korvalen --data-dir "$PLAYTEST_DATA" --ads "$PLAYTEST_DATA/ads.json" --window 1280x720 \
    >"$out/game.log" 2>&1 &
  game=$!
  shot() { import -window root "$out/$1.png" 2>/dev/null || true; }
  # Waits (up to $4 seconds) until the pixel at $1,$2 is within $5 (default 40) of the colour $3
  # ("R G B").
  wait_colour() {
    near=${5:-40}
    end=$(($(date +%s) + $4))
    while [ "$(date +%s)" -le "$end" ]; do
      px=$(import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -n 1)
      if [ -n "$px" ] && echo "$px $3" | awk '{d=0; for(i=1;i<=3;i++){x=$i-$(i+3); if(x<0)x=-x; if(x>d)d=x} exit !(d<=n)}' n="$near"; then
        return 0
      fi
      sleep 0.3
    done
    echo "playtest: waited $4 s for colour $3 at $1,$2; found ${px:-nothing}"
    return 1
  }
  # Which way the screen's edge arrow (its fill is 0 230 255, a colour nothing else on the mission's
  # screen has: not the sky, the river, the fireballs or the brackets) tells a player to turn: "left" or "right" by the side of the screen it stands on (one
  # at the bottom middle points at something behind: turn right); nothing when no arrow is up or it
  # points straight up.
  arrow_turn() {
    import -window root -depth 8 ppm:- 2>/dev/null | python3 -c '
import re, sys
d = sys.stdin.buffer.read()
m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", d)
if not m:
    sys.exit(0)
w, h = int(m.group(1)), int(m.group(2))
px = d[m.end():]
xs, ys = [], []
for y in range(0, h, 3):
    row = y * w * 3
    for x in range(0, w, 3):
        i = row + x * 3
        if px[i] < 40 and abs(px[i + 1] - 230) < 35 and px[i + 2] > 220:
            xs.append(x)
            ys.append(y)
if len(xs) < 4:
    sys.exit(0)
mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
if mx < w / 2 - 20:
    print("left")
elif mx > w / 2 + 20 or my > h / 2:
    print("right")
'
  }
  wait_log() {
    end=$(($(date +%s) + $2))
    while [ "$(date +%s)" -le "$end" ]; do
      grep -q "$1" "$out/game.log" && return 0
      sleep 0.1
    done
    echo "playtest: waited $2 s for the log line '$1'"
    return 1
  }
  click() { xdotool mousemove "$1" "$2" click 1; }
  quit() {
    kill -TERM "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  }
  fail() { shot failed; quit; exit 1; }
  # The main menu's PLAY, the showroom's SELECT, the level grid's first button.
  wait_colour 640 210 "214 110 26" 60 || fail
  shot 1-menu
  click 640 210
  wait_colour 560 650 "217 115 26" 30 || fail
  shot 2-showroom
  click 640 630
  wait_colour 90 190 "51 115 191" 30 || fail
  shot 3-level-grid
  # A finger's drag scrolls the grid: level 1 leaves the top, and comes back with the drag down.
  drag() {
    xdotool mousemove 640 "$1" mousedown 1
    for y in $2; do xdotool mousemove 640 "$y"; sleep 0.1; done
    xdotool mouseup 1
  }
  drag 600 "570 520 470 420 370 320"
  wait_colour 90 190 "31 31 31" 10 || fail
  shot 3-level-grid-dragged
  drag 320 "350 400 450 500 550 600 620"
  wait_colour 90 190 "51 115 191" 10 || fail
  click 110 206
  # The pointer leaves the screen's controls, as a hand leaves the mouse for the keys.
  xdotool mousemove 640 200
  # With the adverts on, a card may come up over the loading panel: the player leaves it at once (a
  # quill video watched to its end skips the level and returns to the menu, as the advert flow has
  # it).
  deadline=$(($(date +%s) + 90))
  while ! grep -q "mission: started, level 1" "$out/game.log"; do
    [ "$(date +%s)" -le "$deadline" ] || { echo "playtest: level 1 did not start"; fail; }
    if [ -n "${KORVALEN_PLAYTEST_ADS:-}" ] && wait_colour 213 640 "65 55 65" 0 12 >/dev/null; then
      shot 3-advert
      click 213 621
      xdotool mousemove 640 200
    fi
    sleep 0.3
  done
  if [ -n "${KORVALEN_PLAYTEST_MANUAL:-}" ]; then
    echo "playtest: level 1 is up; fly it (60 s)"
    wait_log "mission: success" 60 || fail
  elif [ "$PLAYTEST_INPUT" = mouse ]; then
    # The mouse is one finger: the left button drags the climb stick down for the dive, then holds
    # the FIRE button.
    sleep 5
    shot 4-mission-start
    xdotool mousemove 1110 550 mousedown 1
    sleep 0.1
    xdotool mousemove 1110 660
    sleep 0.8
    xdotool mouseup 1
    shot 5-dive
    xdotool mousemove 1110 320 mousedown 1
    wait_log "mission: success, 100 cash paid" 35 || { xdotool mouseup 1; fail; }
    xdotool mouseup 1
  else
    xdotool keydown space
    sleep 1
    shot 4-mission-start
    sleep 4.25
    xdotool keydown Down
    sleep 0.75
    xdotool keyup Down
    shot 5-dive
    # A pass that misses leaves the vehicle behind: the player turns the way the edge arrow points
    # until it goes, and flies on firing.
    end=$(($(date +%s) + 40))
    until grep -q "mission: success, 100 cash paid" "$out/game.log"; do
      [ "$(date +%s)" -le "$end" ] || { xdotool keyup space; fail; }
      case $(arrow_turn) in
        right) xdotool keydown Right; sleep 0.3; xdotool keyup Right ;;
        left) xdotool keydown Left; sleep 0.3; xdotool keyup Left ;;
        *) sleep 0.3 ;;
      esac
    done
    xdotool keyup space
  fi
  wait_log "mission: success panel shown" 10 || fail
  sleep 1
  shot 6-success
  quit
  exit 0
fi

tools/build build >/dev/null
outs=${KORVALEN_PLAYTEST_OUT:-build/playtest}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

# One new player: a fresh data folder, the whole way from the splash to the success panel. 0 when
# level 1 was won and the store holds the 100 cash it pays; 2 when it was won and paid wrong.
attempt() {
  out=$outs/$1
  rm -rf "$out" "$work/data"
  mkdir -p "$out" "$work/data"
  if [ -n "${KORVALEN_PLAYTEST_ADS:-}" ]; then
    cp assets/ads.json "$work/data/ads.json"
  else
    printf '%s\n' '{"nimbo": {"reachable": false}, "quill": {"reachable": false}}' >"$work/data/ads.json"
  fi
  if ! PLAYTEST_OUT="$out" PLAYTEST_DATA="$work/data" PLAYTEST_INPUT="$1" \
      timeout 300 xvfb-run -a -s "-screen 0 1280x720x24" sh tools/ci/playtest.sh --session; then
    echo "playtest: level 1 was not won in the window (see $out/game.log and $out/*.png)"
    return 1
  fi
  cash=$(python3 - "$work/data/progress.db" <<'EOF'
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("select value from progress where key = 'totalCash'").fetchone()
print(row[0] if row else 0)
EOF
)
  if [ "$cash" != "100" ]; then
    echo "playtest: the success panel came up but the store holds $cash cash, not 100"
    return 2
  fi
}

# The keys are timed in real time, and the game's time falls behind it when the software renderer
# draws fewer than 10 frames a second (a loaded machine): a missed pass is flown again by a new
# player, up to three times. A wrong payout fails at once.
for input in keys mouse; do
  n=1
  while :; do
    rc=0
    attempt "$input" || rc=$?
    if [ "$rc" -eq 0 ]; then
      echo "playtest: level 1 won with the $input (attempt $n); 100 cash paid"
      break
    fi
    if [ "$rc" -eq 2 ] || [ "$n" -ge 3 ]; then
      tail -n 20 "$out/game.log" 2>/dev/null || true
      exit 1
    fi
    n=$((n + 1))
  done
done
