#!/usr/bin/env bash
# Process exit ends the host with the page's code; Process relaunch starts a
# new instance, which does not hand its start over to the one it replaces
# but runs on with a window of its own once that one has ended.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_fixture_case exit
wait_for_report mistyped
[ "$(report_data mistyped)" = '{"state": "rejected", "value": "invalid type for `exitCode` in `message`: expected a 32-bit integer"}' ] ||
  fail "mistyped exit code: $(report_data mistyped)"
wait_exit "$HOST_PID" 20 || fail "exit did not end the host"
[ "$EXIT_CODE" -eq 7 ] || fail "exit code $EXIT_CODE"

start_fixture_case relaunch
wait_for_report relaunching
give_signal relaunched
wait_exit "$HOST_PID" 20 || fail "relaunch did not end the first instance"
[ "$EXIT_CODE" -eq 0 ] || fail "the first instance ended with $EXIT_CODE"
wait_for_report done 120
new_wid=$(wait_main_window)
new_pid=$(xdotool getwindowpid "$new_wid")
track_pid "$new_pid"
[ "$new_pid" != "$HOST_PID" ] || fail "the window is still the first instance's"
[ "$(report_data done)" = '{"relaunched": true}' ] || fail "done: $(report_data done)"
is_running "$new_pid" || fail "the new instance ended"
pass
