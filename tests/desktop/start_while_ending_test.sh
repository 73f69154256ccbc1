#!/usr/bin/env bash
# A second start with a link, made while or just after the running instance
# ends at its page's request: the link opens in some instance every time,
# never handed to one that will not act on it. (The core's hand-off test
# holds an ending instance open for a while to hit the moment itself.)
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_collector
for delay in 0.05 0.1 0.2 0.3 0.45 0.6; do
  rm -f "$COLLECTOR_DIR/reports" "$COLLECTOR_DIR"/signal-*
  start_fixture_case exit_on_signal
  ending=$HOST_PID
  wait_for_report ready
  give_signal exit
  sleep "$delay"
  link="ulmix://case.html?case=linked&collector=$COLLECTOR_PORT&delay=$delay"
  # The second start's own first page opens no case: only the link reports.
  export ULMIX_BRIDGE_CASE=
  start_host "$link"
  wait_for 60 has_report linked || fail "$delay s: the link opened nowhere"
  [ "$(report_data linked)" = "{\"search\": \"?case=linked&collector=$COLLECTOR_PORT&delay=$delay\"}" ] ||
    fail "$delay s: $(report_data linked)"
  stop_pid "$ending" "$HOST_PID"
done
pass
