#!/usr/bin/env bash
# Notification: a page's notification reaches dunst on the test's own
# session bus under the application name "Ulmix", with title and body; one
# without a title is refused naming the field.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_notification_server
start_fixture_case notify
wait_for_report done

python3 - "$(report_data done)" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
assert got["shown"] == {"state": "resolved", "value": None}, got
assert got["untitled"] == {"state": "rejected", "value": "missing field `title` in `options`"}, got
PY
# Shown notifications are in the history once closed.
dunstctl close-all
wait_for 10 sh -c 'dunstctl history | grep -q "Incoming call"' || fail "dunst has no such notification"
dunstctl history | python3 -c '
import json, sys
shown = [n for n in json.load(sys.stdin)["data"][0] if n["summary"]["data"] == "Incoming call"]
assert len(shown) == 1, shown
assert shown[0]["body"]["data"] == "Anna is calling", shown
assert shown[0]["appname"]["data"] == "Ulmix", shown
' || fail "history: $(dunstctl history)"
pass
