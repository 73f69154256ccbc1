# Leaving the maximised state gives window `main` its 950 x 650 content
# area, and it cannot be made smaller than that.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window
wid=$MAIN_WID
wait_for 10 is_maximized "$wid" || fail "not maximized: $(window_state "$wid")"
wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
wait_for 10 is_not_maximized "$wid" || fail "still maximized"

size_is() { read -r w h _ < <(window_geometry "$wid"); [ "$w" -eq "$1" ] && [ "$h" -eq "$2" ]; }
wait_for 10 size_is 950 650 || fail "left maximized at $(window_geometry "$wid")"

for size in "400 300" "949 649" "200 900" "1200 100"; do
  read -r want_w want_h <<<"$size"
  xdotool windowsize "$wid" "$want_w" "$want_h" 2>/dev/null || true
  sleep 0.5
  read -r w h _ < <(window_geometry "$wid")
  [ "$w" -ge 950 ] && [ "$h" -ge 650 ] || fail "sized to ${w}x${h} when asked for ${want_w}x${want_h}"
done

# Larger sizes are still allowed.
xdotool windowsize "$wid" 1100 700 2>/dev/null || true
wait_for 5 size_is 1100 700 || fail "not resized to 1100x700: $(window_geometry "$wid")"
pass
