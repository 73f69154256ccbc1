# The tray goes away and comes back: while it is gone, closing window `main`
# minimises it; once the icon is embedded again, closing hides the window
# and a left click on the icon brings it back.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window
wid=$MAIN_WID
wait_for 10 has_tray_icon || fail "no icon in the tray"
stop_tray
sleep 1

close_with_alt_f4 "$wid"
wait_for 10 is_iconic "$wid" || fail "closing without a tray did not minimise the window"
is_running "$HOST_PID" || fail "the host ended"

start_tray
wait_for 15 has_tray_icon || fail "the icon did not come back with the tray"
xdotool windowactivate --sync "$wid"
wait_for 10 is_active "$wid" || fail "the window cannot be brought back to the front"
xdotool key --clearmodifiers alt+F4
wait_for 10 is_unmapped "$wid" || fail "closing with the tray back did not hide the window"
click_tray_icon 1
wait_for 10 is_mapped "$wid" || fail "the icon did not bring the window back"
pass
