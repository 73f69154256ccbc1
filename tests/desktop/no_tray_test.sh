# With neither a StatusNotifierItem watcher on the session bus nor an
# XEmbed tray on the screen the host says why it has no icon and runs on;
# closing window `main` then minimises it, since nothing could bring a
# hidden window back.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window --no-tray
wid=$MAIN_WID
has_tray_line() { grep -q '^failed to build tray: .*StatusNotifierWatcher.*system tray' "$HOST_ERR"; }
wait_for 10 has_tray_line || fail "no tray failure line on standard error"
is_running "$HOST_PID" || fail "the host ended"

close_with_alt_f4 "$wid"
wait_for 10 is_iconic "$wid" || fail "closing did not minimise the window: $(xprop -id "$wid" WM_STATE)"
sleep 1
is_running "$HOST_PID" || fail "the host ended on closing"
pass
