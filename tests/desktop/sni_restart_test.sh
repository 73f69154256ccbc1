# The desktop's panel with its watcher ends and starts again: while it is
# gone nothing shows the icon and closing window `main` minimises it; once
# the new watcher is there the item registers with it, the new panel shows
# it, closing hides the window again and a left click brings it back.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window --sni-host
wid=$MAIN_WID
wait_for 15 has_sni_icon || fail "no icon on the StatusNotifierItem host"

stop_sni_host
close_with_alt_f4 "$wid"
wait_for 10 is_iconic "$wid" || fail "closing with no tray did not minimise the window"
is_running "$HOST_PID" || fail "the host ended"

start_sni_host
wait_for 15 sni_item_name >/dev/null || fail "the item did not register with the new watcher"
wait_for 15 has_sni_icon || fail "the icon did not come back on the new panel"
xdotool windowactivate --sync "$wid"
wait_for 10 is_active "$wid" || fail "the window cannot be brought back to the front"
xdotool key --clearmodifiers alt+F4
wait_for 10 is_unmapped "$wid" || fail "closing with the item back did not hide the window"
click_sni_icon 1
wait_for 10 is_mapped "$wid" || fail "the item did not bring the window back"
pass
