#!/usr/bin/env bash
# Window after window from a page, each with its own web view: the host makes
# 15 besides window `main` and refuses the 17th with a clear failure.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_fixture_case window_cap
wait_for_report done 300
python3 - "$(report_data done)" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
assert got["made"] == [f"extra{i}" for i in range(1, 16)], got["made"]
assert got["refused"] == {"state": "rejected",
                          "value": "too many windows: at most 16 may be open at once"}, got["refused"]
assert sorted(got["labels"]) == sorted(["main"] + got["made"]), got["labels"]
assert got["lastTitle"] == {"state": "resolved", "value": "Velmo App"}, got["lastTitle"]
PY
is_running "$HOST_PID" || fail "the host ended"
# The hidden windows' web views, and no more.
[ "$(pgrep -c -P "$HOST_PID" WebKitWebProces)" -le 16 ] || fail "$(pgrep -c -P "$HOST_PID" WebKitWebProces) web processes"
pass
