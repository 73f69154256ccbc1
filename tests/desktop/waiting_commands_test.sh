#!/usr/bin/env bash
# Commands that wait for a person hold no worker: with eight confirm boxes
# open at once, and then a file chooser as well, Os, Path, Shell open and
# Notification commands are answered as usual; Process exit then ends the
# host with its code while the boxes, the chooser and a long task still wait.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

register_recording_handler x-scheme-handler/https
start_display
start_notification_server
start_fixture_case waiting
MAIN_WID=$(wait_main_window)

box_count() { host_box_count Ulmix; }
eight_boxes() { [ "$(box_count)" -eq 8 ]; }
chooser_shown() { xdotool search --onlyvisible --name '^Left open$' >/dev/null 2>&1; }

wait_for_report boxes-open
wait_for 30 eight_boxes || fail "eight boxes at once: $(box_count) shown"
give_signal boxesshown
wait_for_report chooser-open
wait_for 30 chooser_shown || fail "the file chooser did not open"
give_signal choosershown
wait_for_report answered
eight_boxes || fail "the boxes went while the commands ran: $(box_count) left"
chooser_shown || fail "the chooser went while the commands ran"

python3 - "$(report_data answered)" <<'PY' || fail "answers: $(report_data answered)"
import json, sys
got = json.loads(sys.argv[1])
expected = {"platform": "linux", "join": "a/b", "open": None, "notification": None}
for phase in ("withBoxes", "withChooser"):
    for name, value in expected.items():
        outcome = got[phase][name]
        assert outcome["state"] == "resolved" and outcome["value"] == value, (phase, name, outcome)
        print(f"{phase} {name}: {outcome['ms']:.1f} ms")
PY

give_signal exit
wait_exit "$HOST_PID" 20 || fail "Process exit did not end the host"
[ "$EXIT_CODE" -eq 3 ] || fail "the host ended with $EXIT_CODE, not 3"

addresses_opened() { [ "$(wc -l <"$OPENED_LOG" 2>/dev/null || echo 0)" -eq "$1" ]; }
wait_for 10 addresses_opened 2 || fail "opened: $(cat "$OPENED_LOG")"
[ "$(sort "$OPENED_LOG")" = "$(printf 'https://example.com/boxes\nhttps://example.com/chooser')" ] ||
  fail "opened: $(cat "$OPENED_LOG")"
dunstctl close-all
wait_for 10 sh -c 'dunstctl history | grep -q "While chooser"' || fail "dunst has no notification"
dunstctl history | python3 -c '
import json, sys
shown = sorted(n["summary"]["data"] for n in json.load(sys.stdin)["data"][0])
assert shown == ["While boxes", "While chooser"], shown
' || fail "history: $(dunstctl history)"
pass
