# Local storage and cookies of the pages are kept in the data folder and
# are there again after a restart of the host.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
ULMIX=$BUILD_DIR/tests/desktop/ulmix-desktop-fixture

open_main_window
wait_for 40 window_centre_is '#1f5fbf' || fail "the first run found stored data already"
# The web view writes its storage shortly after the page changes it.
sleep 3
choose_tray_menu_entry 4  # Выход
wait_exit "$HOST_PID" 10 || fail "Выход did not end the host"
[ -s "$XDG_DATA_HOME/Ulmix/cookies.sqlite" ] || fail "no cookie file in the data folder"

start_host
MAIN_WID=$(wait_main_window)
wait_for 40 window_centre_is '#1b8a5a' || {
  read -r w h x y < <(window_geometry "$MAIN_WID")
  fail "the second run did not find both: $(pixel_at "$TEST_TMP/pixel.png" $((x + w / 2)) $((y + h / 2)))"
}
pass
