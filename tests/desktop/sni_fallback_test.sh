# Both kinds of tray on one desktop: the StatusNotifierItem is used while a
# watcher with a host is there, and the XEmbed icon stays out of the tray
# meanwhile (one icon, not two); a watcher that no panel uses, or none at
# all, leaves the place to the XEmbed icon; when a watcher with a panel
# comes back the item does and the XEmbed icon leaves the tray again.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
start_display
start_tray
start_sni_watcher
start_host
wid=$(wait_main_window)
wait_for 15 has_tray_icon || fail "no XEmbed icon while the watcher has no panel"

no_tray_icon() { ! has_tray_icon; }
start_sni_panel
wait_for 15 has_sni_icon || fail "no icon on the StatusNotifierItem host"
wait_for 10 no_tray_icon || fail "an XEmbed icon besides the item"

stop_sni_host
wait_for 15 has_tray_icon || fail "no XEmbed icon once the watcher went"
close_with_alt_f4 "$wid"
wait_for 10 is_unmapped "$wid" || fail "closing with the XEmbed icon did not hide the window"
click_tray_icon 1
wait_for 10 is_mapped "$wid" || fail "the XEmbed icon did not bring the window back"

start_sni_host
wait_for 15 has_sni_icon || fail "the item did not come back with the watcher"
wait_for 10 no_tray_icon || fail "the XEmbed icon stayed beside the item"
pass
