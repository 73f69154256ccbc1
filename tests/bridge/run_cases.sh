#!/usr/bin/env bash
# The bridge as pages see it, in the real WebKitGTK web view of window `main`
# under Xvfb with openbox: each case is one run of the fixture build, in
# folders of its own, whose pages report to a collector on loopback
# (collector.py); expect.py holds what every case must report.
#   bash run_cases.sh <build folder> <case>...
source "$(dirname "$0")/../desktop/lib.sh"
desktop_init "$@"
shift
here=$(cd "$(dirname "$0")" && pwd)
start_display

# Drags two files from a window of the drag source over the host's window,
# away again, back, and drops them there.
drag_files() {
  touch "$1/a file.txt" "$1/b.txt"
  "$BUILD_DIR/tests/bridge/bridge_drag_source" "$1/a file.txt" "$1/b.txt" &
  track_pid $!
  xdotool search --sync --onlyvisible --name '^drag source$' >/dev/null
  sleep 0.5
  xdotool mousemove 100 100 mousedown 1
  for x in 120 160 220 300 400 500 600; do xdotool mousemove "$x" 400; sleep 0.1; done
  sleep 0.5
  for x in 400 200 100; do xdotool mousemove "$x" 100; sleep 0.1; done
  sleep 0.5
  for x in 300 500 600; do xdotool mousemove "$x" 400; sleep 0.1; done
  sleep 0.5
  xdotool mouseup 1
}

# What the test does once the page of a case reports ready.
act_on_ready() {
  case "$1" in
    events)
      # Leave the maximized state (a resize), then ask the window to close.
      local window
      window=$(xdotool search --onlyvisible --pid "$HOST_PID" | head -n1)
      wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
      sleep 0.5
      wmctrl -i -c "$window"
      ;;
    files) drag_files "$2" ;;
  esac
}

case_finished() { has_report done || ! is_running "$HOST_PID"; }
case_ready() { has_report ready || case_finished; }

failed=0
for case_name in "$@"; do
  dir=$TEST_TMP/$case_name
  mkdir -p "$dir"
  use_private_home "$dir"
  # Addresses the pages open are recorded, never handed to a real browser.
  register_recording_handler x-scheme-handler/http x-scheme-handler/https x-scheme-handler/mailto \
    x-scheme-handler/tel
  start_collector "$dir/collector"
  start_fixture_case "$case_name"
  if wait_for 45 case_ready && ! case_finished; then act_on_ready "$case_name" "$dir"; fi
  wait_for 45 case_finished || true
  stop_host
  touch "$COLLECTOR_DIR/reports"
  if ! python3 "$here/expect.py" "$case_name" "$COLLECTOR_DIR/reports" "$HOST_ERR" "$dir"; then
    echo "--- standard error of $case_name:"
    cat "$HOST_ERR"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || fail "a page case differs from what it must report"
pass
