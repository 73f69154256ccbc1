#!/usr/bin/env bash
# The bridge as pages see it, in the real WebKitGTK web view of window `main`
# under Xvfb with openbox: each case is one run of the fixture build, whose
# pages report to a collector on loopback (collector.py); expect.py holds what
# every case must report.
#   bash run_cases.sh <build folder> <case>...
set -euo pipefail
# As root, a network namespace of its own, so that port 5000 is this run's and
# no host of a parallel test can take it first.
if [ "$(id -u)" -eq 0 ] && [ -z "${ULMIX_TEST_NETNS:-}" ]; then
  export ULMIX_TEST_NETNS=1
  exec unshare --net -- bash "$0" "$@"
fi
if [ -n "${ULMIX_TEST_NETNS:-}" ]; then ip link set lo up; fi
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
host=$build/tests/bridge/ulmix-bridge-fixture
work=$(mktemp -d)
source "$here/session.sh"
use_private_folders "$work/session"
start_display

# Drags two files from a window of the drag source over the host's window,
# away again, back, and drops them there.
drag_files() {
  touch "$1/a file.txt" "$1/b.txt"
  "$build/tests/bridge/bridge_drag_source" "$1/a file.txt" "$1/b.txt" &
  session_pids+=($!)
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

failed=0
run_case() {
  case_name=$1
  dir=$work/$case_name.$2
  mkdir -p "$dir"
  start_collector "$dir"
  (
    use_private_folders "$dir"
    export ULMIX_BRIDGE_CASE=$case_name ULMIX_BRIDGE_COLLECTOR=$(cat "$dir/port")
    exec timeout 90 "$host" 2>"$dir/stderr"
  ) &
  running=$!
  acted=false
  for _ in $(seq 450); do
    has_report "$dir" done && break
    kill -0 "$running" 2>/dev/null || break
    grep -q "Address already in use" "$dir/stderr" 2>/dev/null && break
    if [ "$case_name" = events ] && ! $acted && has_report "$dir" ready; then
      # Leave the maximized state (a resize), then ask the window to close.
      window=$(xdotool search --onlyvisible --pid "$(pgrep -P "$running" -n)" | head -n1)
      wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
      sleep 0.5
      wmctrl -i -c "$window"
      acted=true
    fi
    if [ "$case_name" = files ] && ! $acted && has_report "$dir" ready; then
      drag_files "$dir"
      acted=true
    fi
    sleep 0.1
  done
  kill "$running" "$collector_pid" 2>/dev/null || true
  wait "$running" "$collector_pid" 2>/dev/null || true
  touch "$dir/reports"
}

for case_name in "$@"; do
  run_case "$case_name" 1
  # The port the host picked can be taken by another test's host before its
  # server binds it; that run shows no page, so it is run once more.
  if [ ! -s "$dir/reports" ] && grep -q 'Address already in use' "$dir/stderr"; then
    run_case "$case_name" 2
  fi
  if ! python3 "$here/expect.py" "$case_name" "$dir/reports" "$dir/stderr" "$dir"; then
    echo "--- standard error of $case_name:"
    cat "$dir/stderr"
    failed=1
  fi
done
exit $failed
