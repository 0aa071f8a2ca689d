#!/bin/sh
# The scenarios under node: every tests/scenarios/*.scenario and the demo, headless, through the web
# build's scenario host (build-web-tests/tests/web/web_scenario_host.js), each as run_scenario.sh runs
# it on the desktop, one at a time. A scenario that listens to the sound mix (`expect heard`) is
# skipped: the browser's OpenAL has no loopback device to mix into. Prints one line a failure or skip
# and the closing count.
#   tests/web/run_scenarios.sh BUILD_DIR
set -u
cd "$(dirname "$0")/../.."
build=${1:?the web tests build folder}
host="$PWD/$build/tests/web/web_scenario_host.js"
[ -f "$host" ] || { echo "run_scenarios: build $host first"; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '#!/bin/sh\nexec node --no-experimental-fetch "%s" "$@"\n' "$host" >"$tmp/korvalen"
chmod +x "$tmp/korvalen"
passed=0
failed=0
skipped=0
for s in tests/scenarios/*.scenario assets/demo.scenario; do
  if grep -q '^ *expect heard' "$s"; then
    skipped=$((skipped + 1))
    echo "skipped (listens to the sound mix): $s"
  elif sh tests/scenarios/run_scenario.sh "$tmp/korvalen" "$s" >"$tmp/out" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $s"
    tail -n 5 "$tmp/out" | sed 's/^/  /'
  fi
done
echo "scenarios under node: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
