# A web-view data folder that cannot be made ends the start with the run
# failure and exit code 101, before any window or tray icon appears.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
start_display
start_tray

echo "a file, not a folder" >"$TEST_TMP/blocker"
XDG_DATA_HOME=$TEST_TMP/blocker/share start_host

wait_exit "$HOST_PID" 60 || fail "the host runs on"
[ "$EXIT_CODE" -eq 101 ] || fail "exit code $EXIT_CODE"
grep -q '^error while running velmo application: .' "$HOST_ERR" || fail "no run failure message"
[ "$(cat "$TEST_TMP/blocker")" = "a file, not a folder" ] || fail "the file in the way was changed"
has_tray_icon && fail "a tray icon appeared"
pass
