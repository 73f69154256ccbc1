#!/usr/bin/env bash
# Window `main` and the tray icon, on the kinds of tray a desktop has: an
# XEmbed tray (trayer), a StatusNotifierItem host (a watcher and its panel),
# both, or none. Each case of the table below is one ctest case (see
# CMakeLists.txt here), a tray to start with and the steps taken in order.
#   bash tray_cases.sh <build folder> <case>
#   bash tray_cases.sh --list

# case              tray     steps
tray_cases='
close_to_tray       xembed   maximized icon close:alt+F4 back close:wmctrl back close:alt+F4 close_hidden
tray_restart        xembed   icon xembed_goes minimises xembed_comes icon close:alt+F4 shown
hide_keeps_place    xembed   icon unmaximize_and_move menu:hide menu:show_in_place
tray_menu           xembed   maximized icon menu_dismissed menu:hide menu:hide_again menu:show double_click menu:hide menu:quit
sni_tray            sni      icon maximized no_tray_line close:alt+F4 back menu:hide menu:show menu:hide menu:quit
sni_restart         sni      icon sni_goes minimises sni_comes icon close:alt+F4 shown
sni_fallback        watcher  icon panel_comes icon one_icon sni_goes icon close:alt+F4 shown sni_comes icon one_icon
no_tray             none     tray_line minimises
'
# The tray kinds: "watcher" is an XEmbed tray and a StatusNotifierItem
# watcher that no panel uses. The steps:
#   maximized          window `main` is maximised
#   icon               the icon shows on the tray in use (the item's panel
#                      while one runs, else the XEmbed tray)
#   one_icon           no XEmbed icon beside the item
#   no_tray_line       no tray failure line on standard error
#   tray_line          the tray failure line, and the host runs on
#   close:WAY          closing (alt+F4 or wmctrl) hides the window and the
#                      host runs on
#   close_hidden       a close request for the hidden window changes nothing
#   back               a left click on the icon brings the window back,
#                      maximised and in front
#   shown              a left click on the icon shows the window
#   minimises          closing minimises the window and the host runs on
#   xembed_goes, xembed_comes, sni_goes, sni_comes, panel_comes
#                      a tray or its parts end or start
#   menu:ENTRY         the icon's menu: hide, hide_again (stays hidden),
#                      show (maximised and in front), show_in_place (the
#                      size and place of before, not maximised), quit
#                      (the host ends with exit code 0)
#   menu_dismissed     the menu opens and closes, and nothing else happens
#   double_click       a double click on a shown window changes nothing
#   unmaximize_and_move  the window leaves the maximised state and moves

if [ "${1:-}" = --list ]; then
  awk 'NF { print $1 }' <<<"$tray_cases"
  exit 0
fi
source "$(dirname "$0")/lib.sh"
desktop_init "$@"
case_name=${2:?usage: tray_cases.sh <build folder> <case>}
read -r _ tray steps < <(awk -v name="$case_name" '$1 == name' <<<"$tray_cases") ||
  fail "no tray case $case_name"

xembed_up=false sni_up=false
case "$tray" in
  xembed) open_main_window; xembed_up=true ;;
  sni) open_main_window --sni-host; sni_up=true ;;
  none) open_main_window --no-tray ;;
  watcher)
    start_display
    start_tray
    start_sni_watcher
    start_host
    MAIN_WID=$(wait_main_window)
    xembed_up=true
    ;;
  *) fail "no tray kind $tray" ;;
esac
wid=$MAIN_WID

# The item's panel shows the icon while it runs; the XEmbed tray otherwise.
on_sni() { $sni_up; }
icon_shown() { if on_sni; then has_sni_icon; else has_tray_icon; fi; }
click_icon() { if on_sni; then click_sni_icon "$1"; else click_tray_icon "$1"; fi; }
choose_menu_entry() { if on_sni; then choose_sni_menu_entry "$1"; else choose_tray_menu_entry "$1"; fi; }
tray_name() { if on_sni; then echo "the StatusNotifierItem host"; else echo "the XEmbed tray"; fi; }
no_xembed_icon() { ! has_tray_icon; }
place_is() { [ "$(window_geometry "$wid")" = "$1" ]; }
moved() { read -r w h x _ < <(window_geometry "$wid"); [ "$w" -eq 1000 ] && [ "$h" -eq 700 ] && [ "$x" -gt 100 ]; }
has_tray_line() { grep -q '^failed to build tray: .*StatusNotifierWatcher.*system tray' "$HOST_ERR"; }

in_front() {
  wait_for 10 is_maximized "$wid" || fail "$1, but not maximized: $(window_state "$wid")"
  wait_for 10 is_active "$wid" || fail "$1, but not in front"
}

step() {
  case "$1" in
    maximized) wait_for 10 is_maximized "$wid" || fail "not maximized" ;;
    icon) wait_for 15 icon_shown || fail "no icon on $(tray_name)" ;;
    one_icon) wait_for 10 no_xembed_icon || fail "an XEmbed icon besides the item" ;;
    no_tray_line) ! grep -q 'failed to build tray' "$HOST_ERR" || fail "a tray failure line with a tray there" ;;
    tray_line)
      wait_for 10 has_tray_line || fail "no tray failure line on standard error"
      is_running "$HOST_PID" || fail "the host ended"
      ;;
    close:*)
      local way=${1#close:}
      xdotool windowactivate --sync "$wid"
      wait_for 10 is_active "$wid" || fail "the window cannot be brought to the front"
      case "$way" in
        alt+F4) xdotool key --clearmodifiers alt+F4 ;;
        wmctrl) wmctrl -i -c "$wid" ;;
      esac
      wait_for 10 is_unmapped "$wid" || fail "still shown after closing with $way: $(xprop -id "$wid" WM_STATE)"
      sleep 1
      is_running "$HOST_PID" || fail "the host ended when closed with $way"
      is_unmapped "$wid" || fail "shown again after closing with $way"
      ;;
    close_hidden)
      wmctrl -i -c "$wid"
      sleep 1
      is_running "$HOST_PID" || fail "the host ended on a second close request"
      is_unmapped "$wid" || fail "a close request showed the hidden window"
      ;;
    back)
      click_icon 1
      wait_for 10 is_mapped "$wid" || fail "a left click on the icon did not bring the window back"
      in_front "back"
      ;;
    shown)
      click_icon 1
      wait_for 10 is_mapped "$wid" || fail "a left click on the icon did not show the window"
      ;;
    minimises)
      close_with_alt_f4 "$wid"
      wait_for 10 is_iconic "$wid" || fail "closing with no tray did not minimise the window: $(xprop -id "$wid" WM_STATE)"
      sleep 1
      is_running "$HOST_PID" || fail "the host ended on closing"
      ;;
    xembed_goes) stop_tray; xembed_up=false; sleep 1 ;;
    xembed_comes) start_tray; xembed_up=true ;;
    sni_goes) stop_sni_host; sni_up=false ;;
    sni_comes)
      start_sni_host
      sni_up=true
      wait_for 15 sni_item_name >/dev/null || fail "the item did not register with the new watcher"
      ;;
    panel_comes) start_sni_panel; sni_up=true ;;
    menu:hide)
      choose_menu_entry 2  # Скрыть
      wait_for 10 is_unmapped "$wid" || fail "Скрыть did not hide the window"
      ;;
    menu:hide_again)
      choose_menu_entry 2
      sleep 1
      is_unmapped "$wid" || fail "a second Скрыть showed the window"
      ;;
    menu:show)
      choose_menu_entry 1  # Показать
      wait_for 10 is_mapped "$wid" || fail "Показать did not show the window"
      in_front "shown"
      ;;
    menu:show_in_place)
      choose_menu_entry 1
      wait_for 10 is_mapped "$wid" || fail "Показать did not show the window"
      wait_for 10 place_is "$place" || fail "shown at $(window_geometry "$wid"), hidden at $place"
      is_not_maximized "$wid" || fail "came back maximized"
      ;;
    menu:quit)
      choose_menu_entry 4  # Выход
      wait_exit "$HOST_PID" 10 || fail "Выход did not end the host"
      [ "$EXIT_CODE" -eq 0 ] || fail "Выход ended the host with exit code $EXIT_CODE"
      ;;
    menu_dismissed)
      click_icon 3
      wait_for 10 popup_menu_geometry >/dev/null || fail "a right click opened no menu"
      xdotool mousemove --sync 600 500 click 1
      wait_for 10 no_popup_menu || fail "the menu stayed open"
      is_mapped "$wid" || fail "closing the menu hid the window"
      ;;
    double_click)
      # Its first click shows and focuses; the window was shown already.
      if on_sni; then fail "no double click on $(tray_name)"; fi
      double_click_tray_icon
      sleep 1
      is_mapped "$wid" && is_maximized "$wid" || fail "a double click changed the window"
      ;;
    unmaximize_and_move)
      wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
      wait_for 10 is_not_maximized "$wid" || fail "still maximized"
      wmctrl -i -r "$wid" -e 0,120,90,1000,700
      wait_for 10 moved || fail "not moved: $(window_geometry "$wid")"
      place=$(window_geometry "$wid")
      ;;
    *) fail "no step $1" ;;
  esac
}

for name in $steps; do step "$name"; done
pass
