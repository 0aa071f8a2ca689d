#!/bin/sh
# The window game plays its sound on a real playback device when one exists, and a stop signal
# (SIGTERM, SIGINT) ends it cleanly with its progress kept. The device is OpenAL Soft's wave writer,
# chosen in the user's OpenAL settings: a run that falls to the null driver writes no file. The
# menu's PLAY button is clicked: its click must reach the file, and what it stores must be kept.
#   window_sound_and_stop.sh KORVALEN    (runs itself under xvfb-run; exit 77 without it or xdotool)
set -u
bin=$1
if [ "${2:-}" != "--session" ]; then
  for tool in xvfb-run xdotool python3; do
    command -v $tool >/dev/null 2>&1 || { echo "skipped: $tool is not installed (tools/setup)"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 1280x720x24" sh "$0" "$bin" --session
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
printf '[general]\ndrivers = wave\n[wave]\nfile = %s/out.wav\n' "$data" >"$data/alsoft.conf"

# Whether process $1 catches signal $2 (its bit in /proc's SigCgt mask).
catches() {
  mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null)
  [ -n "$mask" ] && [ $(((0x$mask >> ($2 - 1)) & 1)) = 1 ]
}
# Starts the game in the window with log $1; its pid in $game.
start() {
  env -u ALSOFT_DRIVERS ALSOFT_CONF="$data/alsoft.conf" "$bin" --data-dir "$data/store" --window 1280x720 \
    --scene MainMenuFinal >"$data/$1" 2>&1 &
  game=$!
}
wait_log() {
  i=0
  while [ $i -lt 600 ]; do
    grep -q "$2" "$data/$1" && return 0
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
    i=$((i + 1))
  done
  echo "no '$2' in the log:"
  cat "$data/$1"
  return 1
}
# Sends signal $1 to the game and checks it ends with exit code 0 within 20 s.
stop() {
  kill "-$1" "$game"
  i=0
  while kill -0 "$game" 2>/dev/null && [ $i -lt 200 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  if kill -0 "$game" 2>/dev/null; then
    echo "SIG$1 did not end the window"
    kill -KILL "$game"
    exit 1
  fi
  wait "$game"
  rc=$?
  [ "$rc" = 0 ] || { echo "SIG$1 ended the window with exit code $rc, expected 0"; exit 1; }
}
stored() {
  python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute('select count(*) from progress').fetchone()[0])" "$data/store/progress.db"
}
# Samples of the wave file that are not silence (the data chunk of 32-bit floats).
heard() {
  [ -f "$data/out.wav" ] || { echo 0; return; }
  python3 -c "
import struct, sys
b = open(sys.argv[1], 'rb').read()
d = b[b.find(b'data') + 8:]
print(sum(1 for x in struct.unpack('<%df' % (len(d) // 4), d[:len(d) // 4 * 4]) if x != 0))" "$data/out.wav"
}

# The menu's PLAY clicked, then the game stopped by SIGTERM.
start play.log
wait_log play.log "first frame drawn" || exit 1
# The menu's buttons take presses once it has faded in, later on a loaded machine: click until the
# click is in the file (it is written as it plays), for up to 20 s.
sound=0
i=0
while [ "$sound" -le 1000 ] && [ $i -lt 10 ]; do
  sleep 2
  xdotool mousemove 640 210 click 1
  sleep 0.5
  sound=$(heard)
  i=$((i + 1))
done
stop TERM
grep -q 'audio: opened output device' "$data/play.log" || { echo "no output device opened"; cat "$data/play.log"; exit 1; }
[ -f "$data/out.wav" ] || { echo "the sound went to no playback device (OpenAL's null driver?)"; exit 1; }
sound=$(heard)
[ "$sound" -gt 1000 ] || { echo "the playback device got silence ($sound samples of sound)"; exit 1; }
[ "$(stored)" -gt 0 ] || { echo "the store kept nothing of the menu's click"; exit 1; }

# Stopped by SIGINT while it is still starting: as soon as the signal is caught.
rm -rf "$data/store" "$data/out.wav"
start start.log
i=0
while ! catches "$game" 2 && [ $i -lt 1000 ]; do sleep 0.01; i=$((i + 1)); done
stop INT
echo "window: played sound on the wave writer ($sound samples), ended cleanly by SIGTERM and SIGINT"
