#!/usr/bin/env bash
# A page asks for window sizes and places far beyond what X11 holds (1e9 and
# 1e308 pixels, positions of +-2^31, cursor positions of +-1e300): each is
# answered, openbox and the page keep running, and the window's hints carry
# no more than the screen's size (1280 by 800), the largest a window is
# given. Then icons: an SVG, a PNG wider than 1024 pixels and more than 4 MiB
# of bytes are refused; a PNG becomes the window's icon.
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

wait_for_report done 150
is_running "$WM_PID" || fail "openbox ended: $(tail -n 5 "$TEST_TMP/openbox.log")"
python3 - "$(report_data done)" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
ok = {"state": "resolved", "value": None}
no = lambda text: {"state": "rejected", "value": text}
for name in ["minSize", "maxSize", "size", "positionLow", "positionHigh", "cursorLow", "cursorHigh", "physical"]:
    assert got["sizes"][name] == ok, (name, got["sizes"][name])
assert got["lifted"] == {"liftMinSize": ok, "liftMaxSize": ok, "ordinarySize": ok}, got["lifted"]
assert got["icons"] == {
    "svg": no("setIcon: only PNG pictures are taken"),
    "oversized": no("setIcon: the picture of 1025 x 4 pixels is larger than 1024 x 1024"),
    "tooManyBytes": no("setIcon: the picture is larger than 4194304 bytes"),
    "png": ok,
}, got["icons"]
PY
# The icon the window manager is given is the PNG's, 48 by 32.
icon=$(xprop -id "$MAIN_WID" -notype 32c _NET_WM_ICON | sed -n 's/^_NET_WM_ICON = //p')
[ "$(cut -d, -f1-2 <<<"$icon" | tr -d ' ')" = "48,32" ] || fail "window icon: ${icon:0:40}"
pass
