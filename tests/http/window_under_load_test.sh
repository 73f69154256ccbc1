#!/usr/bin/env bash
# 256 kept-alive connections that never stop asking for the portal page
# (wrk) hold every slot of the real host's asset server; a reload of window
# `main`, and a new client's request, are still served while they run.
source "$(dirname "$0")/../desktop/lib.sh"
desktop_init "$1"
ULMIX=$BUILD_DIR/tests/desktop/ulmix-desktop-fixture
command -v wrk >/dev/null || fail "wrk is missing: scripts/setup installs it"

# The port the host's asset server listens on.
asset_server_port() {
  ss -ltnpH | awk -v pid="pid=$HOST_PID," 'index($0, pid) { n = split($4, part, ":"); print part[n]; exit }' | grep .
}
connections_to() { ss -tnH state established "( sport = :$1 )" | wc -l; }
load_holds_every_slot() { [ "$(connections_to "$port")" -ge 256 ]; }

# The fixture page is blue on a first run, green once it finds what it
# stored when loaded again.
open_main_window
wait_for 40 window_centre_is '#1f5fbf' || fail "the page did not show"
port=$(asset_server_port) || fail "the host listens on no TCP port"
sleep 3  # the page stores its marks shortly after it changed them

wrk -t2 -c256 -d300s "http://localhost:$port/" >"$TEST_TMP/wrk.out" 2>&1 &
wrk_pid=$!
track_pid "$wrk_pid"
wait_for 30 load_holds_every_slot || fail "wrk opened only $(connections_to "$port") connections"
sleep 2

"$ULMIX" "ulmix://index.html" >/dev/null 2>&1 &
second=$!
wait_exit "$second" 20 || fail "the second start did not end"
[ "$EXIT_CODE" -eq 0 ] || fail "the second start ended with exit code $EXIT_CODE"
wait_for 40 window_centre_is '#1b8a5a' || fail "the window's reload was not served while busy clients held every slot"

curl -q -sS --max-time 40 -o "$TEST_TMP/portal" "http://localhost:$port/" || fail "a new client was not served"
grep -q 'desktop-test' "$TEST_TMP/portal" || fail "a new client got another page than the portal"
is_running "$wrk_pid" || fail "the load ended before the checks: $(cat "$TEST_TMP/wrk.out")"
stop_pid "$wrk_pid"
is_running "$HOST_PID" || fail "the host ended under the load"
pass
