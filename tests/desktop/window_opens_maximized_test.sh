# Window `main` opens maximised, titled "Ulmix", with the portal page in it,
# and asks for no minimise button.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window
wid=$MAIN_WID
[ "$(window_title "$wid")" = Ulmix ] || fail "title is '$(window_title "$wid")'"
[[ $(wm_class "$wid") == '"ulmix", "Ulmix"' ]] || fail "WM class is $(wm_class "$wid")"
wait_for 10 is_maximized "$wid" || fail "not maximized: $(window_state "$wid")"

# The portal's header bar, just below the window's title bar.
read -r w h x y < <(window_geometry "$wid")
wait_for 40 screen_pixel_is $((x + w / 2)) $((y + 10)) '#1f5fbf' ||
  fail "no portal header at the top of the window: $(pixel_at "$TEST_TMP/pixel.png" $((x + w / 2)) $((y + 10)))"

# Window `main` has no minimise button; maximise and close stay.
functions=$(motif_functions "$wid")
[ -n "$functions" ] || fail "the window asks for no particular buttons"
[ $((functions & 8)) -eq 0 ] || fail "the window asks for a minimise button: $functions"
[ $((functions & 16)) -ne 0 ] && [ $((functions & 32)) -ne 0 ] && [ $((functions & 2)) -ne 0 ] ||
  fail "the window gave up maximise, close or resize: $functions"
is_running "$HOST_PID" || fail "the host ended"
pass
