#!/usr/bin/env bash
# Shell open bounds what reaches the desktop's handlers: a mail address
# reaches the mail program (a recording one) without its attach and
# attachment fields, its other fields as they were; an address of 32 KiB is
# opened, and a longer one is refused and reaches nothing.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

register_recording_handler x-scheme-handler/https x-scheme-handler/mailto
start_display
start_fixture_case open_limits
wait_for_report done

python3 - "$(report_data done)" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
ok = {"state": "resolved", "value": None}
too_long = {"state": "rejected", "value": "failed to open: the address is longer than 32768 bytes"}
expected = {"attach": ok, "attachment": ok, "encoded": ok, "longest": ok,
            "oneByteMore": too_long, "twoMegabytes": too_long}
assert got == expected, got
PY
opened_all() { [ "$(wc -l <"$OPENED_LOG" 2>/dev/null || echo 0)" -ge 4 ]; }
wait_for 20 opened_all || fail "opened: $(cut -c1-200 "$OPENED_LOG" 2>/dev/null)"
sleep 1
start='https://example.com/long?q='
longest=$start$(head -c $((32768 - ${#start})) /dev/zero | tr '\0' a)
python3 - "$OPENED_LOG" "$longest" <<'PY' || fail "opened: $(cut -c1-200 "$OPENED_LOG")"
import sys
opened = sorted(open(sys.argv[1]).read().splitlines())
assert opened == sorted([
    "mailto:someone@example.com?subject=Minutes&body=See%20you",
    "mailto:someone@example.com?cc=other@example.com",
    "mailto:someone@example.com",
    sys.argv[2],
]), [line[:120] for line in opened]
PY
pass
