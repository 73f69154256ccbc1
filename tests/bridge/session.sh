# Sourced by the bridge's page tests and its benchmark: a display of our own
# with a window manager, private folders instead of the home folder, and the
# loopback collector the fixture pages report to. Set `work` (a temporary
# folder) before sourcing; everything started is stopped when the shell exits.

session_pids=()
session_cleanup() {
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap session_cleanup EXIT

start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  session_pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -n1 "$work/display")
  openbox >/dev/null 2>&1 &
  session_pids+=($!)
}

# HOME and the XDG folders under $1, for the processes started afterwards.
use_private_folders() {
  mkdir -p "$1"/{home,data,config,cache,run}
  chmod 700 "$1/run"
  export HOME=$1/home XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config
  export XDG_CACHE_HOME=$1/cache XDG_RUNTIME_DIR=$1/run
  # Addresses the pages open are recorded in $1/opened, never handed to a
  # real browser; and no session bus (notifications fail, none is started).
  bash "$(dirname "${BASH_SOURCE[0]}")/recording_handler.sh" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" \
    "$1/opened" x-scheme-handler/http x-scheme-handler/https x-scheme-handler/mailto x-scheme-handler/tel
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$1/no-session-bus
}

source "$(dirname "${BASH_SOURCE[0]}")/collector.sh"

# run_case_once HOST CASE SECONDS: the fixture host HOST runs page case CASE
# in a session of its own under $work, reporting to a collector there, until
# the page reports done (or SECONDS pass); the reports are in $work/reports.
run_case_once() {
  use_private_folders "$work"
  start_display
  start_collector "$work"
  session_pids+=("$collector_pid")
  ULMIX_BRIDGE_CASE=$2 ULMIX_BRIDGE_COLLECTOR=$(cat "$work/port") timeout "$3" "$1" 2>/dev/null &
  local running=$!
  for _ in $(seq $(($3 * 10))); do
    has_report "$work" done && break
    sleep 0.1
  done
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
}
