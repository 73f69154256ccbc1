#!/usr/bin/env bash
# Bridge round trips: commands per second of a page of the fixture build that
# awaits window.__VELMO_INVOKE__ of a command with a small (refusal) reply in
# a loop, against bench/peers/bridge_peer.c, a minimal WebKitGTK page that
# posts to a message handler which answers by script evaluation. Each runs
# three seconds at a time, alternating in one Xvfb session (the desktop
# tests' harness); the medians are compared.
#   bench/bridge.sh [build folder] [runs]   (default build/, 3 runs of each)
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/desktop/lib.sh"
desktop_init "${1:-${ULMIX_BUILD_DIR:-$root/build}}" "${2:-3}"
runs=${2:-3}
[ -x "$BUILD_DIR/tests/bridge/ulmix-bridge-fixture" ] || fail "build the fixture first"
cc -O2 -o "$TEST_TMP/bridge_peer" "$root/bench/peers/bridge_peer.c" \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
start_display
for _ in $(seq "$runs"); do
  rm -f "$TEST_TMP/collector/reports"
  start_fixture_case bench
  wait_for_report done 30
  stop_host
  report_data done >>"$TEST_TMP/ours"
  timeout 60 "$TEST_TMP/bridge_peer" 2>/dev/null >>"$TEST_TMP/peer"
done

python3 - "$TEST_TMP/ours" "$TEST_TMP/peer" <<'PY'
import json, statistics, sys
ours = statistics.median(d["commands"] / d["seconds"] for d in map(json.loads, open(sys.argv[1])))
peer = statistics.median(float(c) / float(s) for c, s in (line.split() for line in open(sys.argv[2])))
print(f"bridge round trips, host:  {ours:9.0f} commands/s")
print(f"bridge round trips, peer:  {peer:9.0f} commands/s")
print(f"ratio host/peer:           {ours / peer:9.2f} (target at least 0.80)")
PY
