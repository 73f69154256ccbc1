#!/usr/bin/env bash
# 1000 notifications from a page, the first while the notification server
# (dunst) is stopped: the host waits for none of them. 16 wait for the
# server, a window command is answered meanwhile, and one more is refused at
# once; once dunst goes on, the 16 are shown, and the other 983, sent at once
# beside another window command, are each shown or refused as a burst.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_notification_server
server=$(bus_name_pid org.freedesktop.Notifications)
track_pid "$server"
kill -STOP "$server"
start_fixture_case notification_burst
wait_for_report window-answered 90
kill -CONT "$server"
give_signal resumed
python3 - "$(report_data window-answered)" <<'PY' || fail "while dunst was stopped: $(report_data window-answered)"
import json, sys
got = json.loads(sys.argv[1])
assert got["window"] == {"state": "resolved", "value": True}, got["window"]
assert got["seventeenth"] == "failed to show the notification: 16 notifications are waiting for the notification server", got
assert got["settledMeanwhile"] == {}, got["settledMeanwhile"]
PY
wait_for_report done 180
python3 - "$(report_data done)" "$TEST_TMP/rest_shown" <<'PY' || fail "once dunst went on: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
refusal = "failed to show the notification: 16 notifications are waiting for the notification server"
assert got["first"] == {"shown": 16}, got["first"]
assert got["windowAmongTheRest"] == {"state": "resolved", "value": True}, got["windowAmongTheRest"]
rest = got["rest"]
assert set(rest) <= {"shown", refusal} and sum(rest.values()) == 983, rest
open(sys.argv[2], "w").write(str(rest.get("shown", 0)))
PY
# What the host says was shown is what dunst has, on the screen or waiting
# for room there.
expected=$((16 + $(cat "$TEST_TMP/rest_shown")))
shown() { [ $(($(dunstctl count displayed) + $(dunstctl count waiting))) -eq "$expected" ]; }
wait_for 10 shown || fail "dunst has $(dunstctl count displayed) shown and $(dunstctl count waiting) waiting, not $expected"
pass
