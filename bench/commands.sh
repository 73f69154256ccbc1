#!/usr/bin/env bash
# Bridge commands, in one Xvfb session with openbox (the desktop tests'
# harness), alternating in one run:
# - round trips of App getAppVersion awaited in a page loop of the fixture
#   build for three seconds, against bench/peers/command_peer.c, a minimal
#   WebKitGTK page doing the same page-side steps of the reply protocol, and
#   against the bare message loop of bench/bridge.sh (bench/peers/bridge_peer.c);
# - an incoming call: from the page's show and setFocus, sent at once while
#   the window is hidden, to the window being mapped and active (the page's
#   focus event), 20 of them in each run;
# - round trips of Os platform, a command that runs as a task, for three
#   seconds with no box open and then for three seconds with eight confirm
#   boxes open (waiting for a person must not slow the other commands).
#   bench/commands.sh [build folder] [runs]   (default build/, 3 runs; medians)
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/desktop/lib.sh"
desktop_init "${1:-${ULMIX_BUILD_DIR:-$root/build}}" "${2:-3}"
runs=${2:-3}
[ -x "$BUILD_DIR/tests/bridge/ulmix-bridge-fixture" ] || fail "build the fixture first"
for peer in command_peer bridge_peer; do
  cc -O2 -o "$TEST_TMP/$peer" "$root/bench/peers/$peer.c" $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
done
eight_boxes_shown() { [ "$(host_box_count Ulmix)" -eq 8 ]; }
start_display
for _ in $(seq "$runs"); do
  rm -f "$TEST_TMP/collector/reports"
  start_fixture_case bench_commands
  wait_for_report done 90
  stop_host
  report_data done >>"$TEST_TMP/ours"
  timeout 60 "$TEST_TMP/command_peer" 2>/dev/null >>"$TEST_TMP/peer"
  timeout 60 "$TEST_TMP/bridge_peer" 2>/dev/null >>"$TEST_TMP/bare"

  rm -f "$TEST_TMP/collector/reports" "$TEST_TMP/collector"/signal-*
  start_fixture_case bench_boxes
  MAIN_WID=$(wait_main_window)
  wait_for_report boxes-open 90
  wait_for 30 eight_boxes_shown || fail "the eight boxes did not open"
  give_signal boxesshown
  wait_for_report done 90
  stop_host
  report_data done >>"$TEST_TMP/boxes"
done

python3 - "$TEST_TMP/ours" "$TEST_TMP/peer" "$TEST_TMP/bare" "$TEST_TMP/boxes" <<'PY'
import json, statistics, sys
done = [json.loads(line) for line in open(sys.argv[1])]
def rate(path):
    return statistics.median(float(c) / float(s) for c, s in (line.split() for line in open(path)))
ours = statistics.median(d["commands"] / d["seconds"] for d in done)
peer = rate(sys.argv[2])
bare = rate(sys.argv[3])
calls = [ms for d in done for ms in d["incoming"]]
print(f"getAppVersion round trips, host:   {ours:9.0f} commands/s")
print(f"getAppVersion round trips, peer:   {peer:9.0f} commands/s")
print(f"bare message loop (bridge.sh):     {bare:9.0f} commands/s")
print(f"ratio host/peer:                   {ours / peer:9.2f} (target at least 1.00)")
print(f"ratio host/bare loop:              {ours / bare:9.2f} (for reference)")
print(f"incoming call to mapped and active: median {statistics.median(calls):.1f} ms of {len(calls)}"
      f" (min {min(calls):.1f}, max {max(calls):.1f}; target under 100 ms)")
boxes = [json.loads(line) for line in open(sys.argv[4])]
none = statistics.median(b["none"]["commands"] / b["none"]["seconds"] for b in boxes)
eight = statistics.median(b["eight"]["commands"] / b["eight"]["seconds"] for b in boxes)
print(f"Os platform round trips, no box:   {none:9.0f} commands/s")
print(f"Os platform round trips, 8 boxes:  {eight:9.0f} commands/s")
print(f"ratio no box/8 boxes:              {none / eight:9.2f} (target at most 1.20)")
PY
