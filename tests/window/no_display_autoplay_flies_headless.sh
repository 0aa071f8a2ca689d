#!/bin/sh
# Without a display, --autoplay without --headless is the headless run: the same one line on stdout
# (the reason goes to stderr) and the same exit code as with --headless.
set -u
bin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --quiet --data-dir "$data/a" --autoplay 1 2>"$data/err")
rc=$?
echo "$out"
cat "$data/err"
grep -q "no display" "$data/err" || { echo "the reason line is missing"; exit 1; }
want=$("$bin" --quiet --data-dir "$data/b" --autoplay 1 --headless)
want_rc=$?
[ "$rc" = "$want_rc" ] || { echo "exit code $rc, the headless run gives $want_rc"; exit 1; }
[ "$out" = "$want" ] || { echo "stdout differs from the headless run's: $want"; exit 1; }
echo "$out" | grep -q "^autoplay: level 1 \(won\|lost\|timeout\) after" || { echo "no outcome line"; exit 1; }
