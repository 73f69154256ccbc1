# On a Wayland session (weston's headless compositor) the host runs through
# GDK's Wayland backend: window `main` shows the page, the item registers
# with the StatusNotifierItem watcher and no XEmbed tray is looked for in
# vain, the item's menu and Activate hide and show the window, and a deep
# link handed over by a second start navigates it. The panel that shows the
# item runs on an X display of its own (gtk-sni-tray-standalone needs X11);
# the item itself only speaks D-Bus.
#
# Not covered here: a close request. Weston's headless compositor has no
# seat, so nothing can press a close button or a key on it, and only the
# compositor can ask a Wayland window to close.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
ULMIX=$BUILD_DIR/tests/desktop/ulmix-desktop-fixture
start_display
start_sni_host
start_wayland
start_wayland_host

# The fixture page is blue on a first run, green once it finds what it
# stored (local storage and cookie) when loaded again.
page_is() { wayland_pixel_is 640 400 "$1"; }
wait_for 40 page_is '#1f5fbf' || fail "the page did not show on the Wayland screen: $(pixel_at "$TEST_TMP/wayland.png" 640 400)"
wait_for 15 has_sni_icon || fail "no icon on the StatusNotifierItem host"
is_running "$HOST_PID" || fail "the host ended"
! grep -q 'failed to build tray' "$HOST_ERR" || fail "a tray failure line with a watcher there"

choose_sni_menu_entry 2  # Скрыть
wait_for 10 wayland_pixel_is_not 640 400 '#1f5fbf' || fail "Скрыть did not hide the window"
choose_sni_menu_entry 1  # Показать
wait_for 10 page_is '#1f5fbf' || fail "Показать did not show the window"
choose_sni_menu_entry 2  # Скрыть
wait_for 10 wayland_pixel_is_not 640 400 '#1f5fbf' || fail "Скрыть did not hide the window"
click_sni_icon 1
wait_for 10 page_is '#1f5fbf' || fail "a left click on the item did not show the window"
# A host that asks the item to open its own menu: no Wayland pop-up can be
# placed without an input event, so none opens, and nothing breaks.
gdbus call --session --dest "$(sni_item_name)" --object-path /StatusNotifierItem \
  --method org.kde.StatusNotifierItem.ContextMenu 10 10 >/dev/null || fail "ContextMenu failed"
sleep 1
is_running "$HOST_PID" || fail "ContextMenu ended the host"

# The hand-off goes through the user's socket, whatever the display.
sleep 3  # the page stores its marks shortly after it changed them
env -u DISPLAY GDK_BACKEND=wayland "$ULMIX" "ulmix://index.html" >/dev/null 2>&1 &
second=$!
wait_exit "$second" 20 || fail "the second start did not end"
[ "$EXIT_CODE" -eq 0 ] || fail "the second start ended with exit code $EXIT_CODE"
wait_for 20 page_is '#1b8a5a' || fail "the deep link did not reload the page: $(pixel_at "$TEST_TMP/wayland.png" 640 400)"

choose_sni_menu_entry 4  # Выход
wait_exit "$HOST_PID" 10 || fail "Выход did not end the host"
[ "$EXIT_CODE" -eq 0 ] || fail "Выход ended the host with exit code $EXIT_CODE"
pass
