# The tray menu: "Скрыть" hides window `main`, "Показать" shows it again
# maximised and in front, a right or double click alone changes nothing,
# and "Выход" ends the host with exit code 0 while the window is hidden.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window
wid=$MAIN_WID
wait_for 10 is_maximized "$wid" || fail "not maximized"
wait_for 10 has_tray_icon || fail "no icon in the tray"

# A right click opens the menu; a click elsewhere closes it, nothing else.
click_tray_icon 3
wait_for 10 popup_menu_geometry >/dev/null || fail "a right click opened no menu"
xdotool mousemove --sync 600 500 click 1
wait_for 10 no_popup_menu || fail "the menu stayed open"
is_mapped "$wid" || fail "closing the menu hid the window"

choose_tray_menu_entry 2  # Скрыть
wait_for 10 is_unmapped "$wid" || fail "Скрыть did not hide the window"
choose_tray_menu_entry 2  # Скрыть again: stays hidden
sleep 1
is_unmapped "$wid" || fail "a second Скрыть showed the window"

choose_tray_menu_entry 1  # Показать
wait_for 10 is_mapped "$wid" || fail "Показать did not show the window"
wait_for 10 is_maximized "$wid" || fail "shown, but not maximized: $(window_state "$wid")"
wait_for 10 is_active "$wid" || fail "shown, but not in front"

# A double click shows and focuses (its first click does); the window was
# shown already, so it stays as it is.
double_click_tray_icon
sleep 1
is_mapped "$wid" && is_maximized "$wid" || fail "a double click changed the window"

choose_tray_menu_entry 2  # Скрыть
wait_for 10 is_unmapped "$wid" || fail "Скрыть did not hide the window"
choose_tray_menu_entry 4  # Выход
wait_exit "$HOST_PID" 10 || fail "Выход did not end the host"
[ "$EXIT_CODE" -eq 0 ] || fail "Выход ended the host with exit code $EXIT_CODE"
pass
