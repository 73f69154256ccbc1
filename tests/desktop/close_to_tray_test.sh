# Closing window `main` hides it and the host runs on; a left click on the
# tray icon brings it back maximised and in front.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window
wid=$MAIN_WID
wait_for 10 is_maximized "$wid" || fail "not maximized"
wait_for 10 has_tray_icon || fail "no icon in the tray"

for way in alt+F4 wmctrl; do
  xdotool windowactivate --sync "$wid"
  case "$way" in
    alt+F4) xdotool key --clearmodifiers alt+F4 ;;
    wmctrl) wmctrl -i -c "$wid" ;;
  esac
  wait_for 10 is_unmapped "$wid" || fail "still shown after closing with $way"
  sleep 1
  is_running "$HOST_PID" || fail "the host ended when closed with $way"
  is_unmapped "$wid" || fail "shown again after closing with $way"

  click_tray_icon 1
  wait_for 10 is_mapped "$wid" || fail "a left click on the icon did not bring the window back"
  wait_for 10 is_maximized "$wid" || fail "back, but not maximized: $(window_state "$wid")"
  wait_for 10 is_active "$wid" || fail "back, but not in front"
done

# A close request for a window that is hidden already changes nothing.
close_with_alt_f4 "$wid"
wait_for 10 is_unmapped "$wid" || fail "still shown"
wmctrl -i -c "$wid"
sleep 1
is_running "$HOST_PID" || fail "the host ended on a second close request"
is_unmapped "$wid" || fail "a close request showed the hidden window"
pass
