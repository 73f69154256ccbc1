#!/usr/bin/env bash
# The replaced alert and confirm: alert returns at once and shows a box
# titled "Ulmix" transient for window `main`, with the theme's information
# icon; confirm answers true for OK,
# false for Cancel and for a box closed through the window manager; two
# boxes at once are both answered; askDialog gives Yes and No.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_fixture_case boxes
MAIN_WID=$(wait_main_window)

# wait_box TITLE: the id of the shown box of that title, transient for main.
wait_box() {
  local box
  wait_for 15 host_box_window "$1" >/dev/null || fail "no box titled $1"
  box=$(host_box_window "$1")
  [ "$(transient_for "$box")" = "$(printf '0x%x' "$MAIN_WID")" ] || fail "box $1 is not transient for main"
  echo "$box"
}

# press BOX KEYS: the keys in the box (alt+o: OK, alt+c: Cancel).
press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  wait_for 5 is_active "$1" || fail "box $1 did not take the focus"
  xdotool key --clearmodifiers "$2"
}

wait_for_report box-alert; echo "step alert" >&2
box=$(wait_box Ulmix)
wait_for 10 window_shows_picture "$box" "$INFORMATION_ICON" || fail "the alert box shows no information icon"
press "$box" alt+o
wait_for 10 is_unmapped "$box" || fail "OK did not close the alert box"
give_signal alertclosed

wait_for_report box-ok; echo "step ok" >&2
press "$(wait_box Ulmix)" alt+o
wait_for_report box-cancel; echo "step cancel" >&2
press "$(wait_box Ulmix)" alt+c
wait_for_report box-closed; echo "step closed" >&2
wmctrl -i -c "$(wait_box Ulmix)"
wait_for_report box-two; echo "step two" >&2
two_boxes_shown() { [ "$(host_box_count Ulmix)" -eq 2 ]; }
wait_for 15 two_boxes_shown || fail "two boxes at once: found $(host_box_count Ulmix)"
boxes=$(host_box_windows Ulmix)
box_has_focus() { grep -qx "$(xdotool getactivewindow 2>/dev/null)" <<<"$boxes"; }
# The window manager gives the focus to one of them; each answered box
# hands it on to the other.
for _ in 1 2; do
  wait_for 10 box_has_focus || fail "neither box has the focus"
  answered=$(xdotool getactivewindow)
  xdotool key --clearmodifiers alt+o
  wait_for 10 is_unmapped "$answered" || fail "OK did not close box $answered"
done
wait_for_report box-ask; echo "step ask" >&2
press "$(wait_box Question)" alt+y
wait_for_report done

python3 - "$(report_data done)" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
resolved = lambda value: {"state": "resolved", "value": value}
assert got["alertReturns"] == "undefined", got
assert got["ok"] == resolved(True), got
assert got["cancel"] == resolved(False), got
assert got["closed"] == resolved(False), got
assert got["two"] == [resolved(True), resolved(True)], got
assert got["ask"] == resolved(True), got
PY
pass
