# A window hidden while not maximised comes back with the size and place it
# had, still not maximised.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window
wid=$MAIN_WID
wait_for 10 has_tray_icon || fail "no icon in the tray"

wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
wait_for 10 is_not_maximized "$wid" || fail "still maximized"
wmctrl -i -r "$wid" -e 0,120,90,1000,700
place_is() { [ "$(window_geometry "$wid")" = "$1" ]; }
moved() { read -r w h x _ < <(window_geometry "$wid"); [ "$w" -eq 1000 ] && [ "$h" -eq 700 ] && [ "$x" -gt 100 ]; }
wait_for 10 moved || fail "not moved: $(window_geometry "$wid")"
before=$(window_geometry "$wid")

choose_tray_menu_entry 2  # Скрыть
wait_for 10 is_unmapped "$wid" || fail "Скрыть did not hide the window"
choose_tray_menu_entry 1  # Показать
wait_for 10 is_mapped "$wid" || fail "Показать did not show the window"
wait_for 10 place_is "$before" || fail "shown at $(window_geometry "$wid"), hidden at $before"
is_not_maximized "$wid" || fail "came back maximized"
pass
