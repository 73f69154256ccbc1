#!/usr/bin/env bash
# A page asks for window sizes and places far beyond what X11 holds (1e9 and
# 1e308 pixels, positions of +-2^31, cursor positions of +-1e300): each is
# answered, openbox and the page keep running, and the window's hints carry
# no more than the screen's size (1280 by 800), the largest a window is
# given.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_fixture_case window_bounds
MAIN_WID=$(wait_main_window)
wait_for_report sized 90

sleep 1
is_running "$HOST_PID" || fail "the host ended"
is_running "$WM_PID" || fail "openbox ended: $(tail -n 5 "$TEST_TMP/openbox.log")"
_window_manager_running || fail "no window manager runs"
hints=$(xprop -id "$MAIN_WID" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 1280 by 2$' <<<"$hints" || fail "minimum size hint: $hints"
grep -q 'program specified maximum size: 1280 by 800$' <<<"$hints" || fail "maximum size hint: $hints"
give_signal looked

wait_for_report done 90
is_running "$WM_PID" || fail "openbox ended: $(tail -n 5 "$TEST_TMP/openbox.log")"
python3 - "$(report_data done)" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
ok = {"state": "resolved", "value": None}
for name in ["minSize", "maxSize", "size", "positionLow", "positionHigh", "cursorLow", "cursorHigh", "physical"]:
    assert got["sizes"][name] == ok, (name, got["sizes"][name])
assert got["lifted"] == {"liftMinSize": ok, "liftMaxSize": ok, "ordinarySize": ok}, got["lifted"]
PY
pass
