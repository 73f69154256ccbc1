#!/usr/bin/env bash
# Ten Process relaunches in a row: each new instance runs on with a window of
# its own and answers its page, and none hands its start to the instance it
# replaces.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_fixture_case relaunch_rounds
previous=$HOST_PID
seen_pids=" $HOST_PID "
for round in $(seq 1 10); do
  reported() { [ "$(count_reports instance)" -ge "$round" ]; }
  wait_for 90 reported || fail "round $round: no instance reported"
  [ "$(report_data instance)" = "{\"round\": $round, \"version\": \"2.2.4\"}" ] ||
    fail "round $round: $(report_data instance)"
  wid=$(wait_main_window)
  pid=$(xdotool getwindowpid "$wid")
  [ "$round" = 1 ] || track_pid "$pid"
  if [ "$round" -gt 1 ]; then
    [[ $seen_pids != *" $pid "* ]] || fail "round $round: the window belongs to an earlier instance ($pid)"
  fi
  seen_pids+="$pid "
  is_running "$pid" || fail "round $round: the instance ended"
  [ "$round" = 10 ] || give_signal "round$round"
done
wait_exit "$HOST_PID" 20 || fail "the first instance still runs"
[ "$EXIT_CODE" -eq 0 ] || fail "the first instance ended with $EXIT_CODE"
wait_for_report done 30
[ "$(report_data done)" = '{"rounds": 10}' ] || fail "done: $(report_data done)"
pass
