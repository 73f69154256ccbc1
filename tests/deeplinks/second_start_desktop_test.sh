#!/usr/bin/env bash
# A second start of the real host with a meeting link, and xdg-open of such
# a link through the registration the first start wrote into the temporary
# XDG folders: each ends at once with exit code 0, no second host stays, and
# window `main` of the first shows the meeting page (its green header in a
# screenshot; the portal's is blue).
source "$(dirname "$0")/../desktop/lib.sh"
desktop_init "$1"
start_display
start_host
listening() { [ -S "$XDG_RUNTIME_DIR/ulmix" ] && [ -f "$XDG_DATA_HOME/applications/ulmix.desktop" ]; }
wait_for 30 listening || fail "the first start does not listen"

shows_portal() { screen_pixel_is 100 60 '#1F5FBF'; }
shows_meeting() { screen_pixel_is 100 60 '#1B8A5A'; }
header_colour() { screenshot "$TEST_TMP/shot.png" && pixel_at "$TEST_TMP/shot.png" 100 60; }
wait_for 30 shows_portal || fail "the portal never showed (header $(header_colour))"

code=0
timeout 10 "$ULMIX" 'ulmix://meeting?room=123' || code=$?
[ "$code" = 0 ] || fail "the second start ended with $code"
wait_for 30 shows_meeting || fail "the meeting page did not show after the hand-off (header $(header_colour))"

# Back to the portal through an empty link, then xdg-open of a meeting link.
timeout 10 "$ULMIX" 'ulmix://' || fail "the second start without target failed"
wait_for 30 shows_portal || fail "the empty link did not lead to the portal"
timeout 20 xdg-open 'ulmix://meeting?room=456' || fail "xdg-open failed"
wait_for 30 shows_meeting || fail "xdg-open's link did not reach the running window"

is_running "$HOST_PID" || fail "the first start ended"
count=0
for pid in $(pgrep -x ulmix || true); do
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && count=$((count + 1))
done
[ "$count" = 1 ] || fail "$count host processes run"
pass
