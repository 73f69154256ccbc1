#!/usr/bin/env bash
# An incoming call while window `main` is hidden in the tray: the page's show
# and set focus, asked for at once in either order, bring it back mapped and
# active, although another window has the focus and openbox keeps windows
# from stealing it.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_tray
"$BUILD_DIR/tests/bridge/bridge_drag_source" "$TEST_TMP/x" >/dev/null 2>&1 &
track_pid $!
OTHER_WID=$(xdotool search --sync --onlyvisible --name '^drag source$' | head -n 1)
start_fixture_case incoming
MAIN_WID=$(wait_main_window)

for round in 0 1; do
  wait_for_report "hidden-$round"
  wait_for 10 is_unmapped "$MAIN_WID" || fail "round $round: the page's hide left the window on the screen"
  xdotool windowactivate --sync "$OTHER_WID"
  wait_for 10 is_active "$OTHER_WID" || fail "round $round: the other window did not take the focus"
  give_signal "call$round"
  wait_for_report "called-$round"
  wait_for 5 is_mapped "$MAIN_WID" || fail "round $round: the window did not come back"
  wait_for 5 is_active "$MAIN_WID" || fail "round $round: the window came back without the focus"
  is_maximized "$MAIN_WID" || fail "round $round: the window came back not maximized"
  give_signal "checked$round"
done

wait_for_report done
answers=$(report_data done)
expected='{"answers": [[{"state": "resolved", "value": null}, {"state": "resolved", "value": null}], [{"state": "resolved", "value": null}, {"state": "resolved", "value": null}]]}'
[ "$answers" = "$expected" ] || fail "answers: $answers"
pass
