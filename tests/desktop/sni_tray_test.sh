# On a desktop whose tray is a StatusNotifierItem host and that has no XEmbed
# tray: the icon shows on the host's panel, closing window `main` hides it,
# a left click brings it back maximised and in front, and the host's menu,
# built from the item's dbusmenu, hides, shows and ends the program.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window --sni-host
wid=$MAIN_WID
wait_for 15 has_sni_icon || fail "no icon on the StatusNotifierItem host"
wait_for 10 is_maximized "$wid" || fail "not maximized"
! grep -q 'failed to build tray' "$HOST_ERR" || fail "a tray failure line with a watcher there"

close_with_alt_f4 "$wid"
wait_for 10 is_unmapped "$wid" || fail "closing did not hide the window: $(xprop -id "$wid" WM_STATE)"
sleep 1
is_running "$HOST_PID" || fail "the host ended on closing"
click_sni_icon 1
wait_for 10 is_mapped "$wid" || fail "a left click on the item did not bring the window back"
wait_for 10 is_maximized "$wid" || fail "back, but not maximized: $(window_state "$wid")"
wait_for 10 is_active "$wid" || fail "back, but not in front"

choose_sni_menu_entry 2  # Скрыть
wait_for 10 is_unmapped "$wid" || fail "Скрыть did not hide the window"
choose_sni_menu_entry 1  # Показать
wait_for 10 is_mapped "$wid" || fail "Показать did not show the window"
wait_for 10 is_maximized "$wid" || fail "shown, but not maximized: $(window_state "$wid")"
wait_for 10 is_active "$wid" || fail "shown, but not in front"

choose_sni_menu_entry 2  # Скрыть
wait_for 10 is_unmapped "$wid" || fail "Скрыть did not hide the window"
choose_sni_menu_entry 4  # Выход
wait_exit "$HOST_PID" 10 || fail "Выход did not end the host"
[ "$EXIT_CODE" -eq 0 ] || fail "Выход ended the host with exit code $EXIT_CODE"
pass
