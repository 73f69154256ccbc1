# A first start given a meeting link opens window `main` on the meeting page,
# although the link's navigation is asked for before the first page loaded.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window 'ulmix://meeting?room=123'
read -r w h x y < <(window_geometry "$MAIN_WID")
wait_for 40 screen_pixel_is $((x + w / 2)) $((y + 10)) '#1b8a5a' ||
  fail "no meeting header at the top of the window: $(pixel_at "$TEST_TMP/pixel.png" $((x + w / 2)) $((y + 10)))"
is_running "$HOST_PID" || fail "the host ended"
pass
