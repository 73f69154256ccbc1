# Harness of the script tests: private folders and network for any of them,
# and for the desktop tests the real `ulmix` binary in a real X session
# (Xvfb, the openbox window manager, optionally the trayer XEmbed tray and a
# StatusNotifierItem host, a session D-Bus) or a headless Wayland one,
# observed and driven with the window system's own tools.
#
# A desktop test script is one case. It starts with
#
#   source "$(dirname "$0")/lib.sh"
#   desktop_init "$1"        # $1: the build folder (ctest passes it)
#
# desktop_init (and test_init, the same short of the host and the display,
# for tests that run no window) re-runs the script inside a network
# namespace of its own when run as root (so port 5000 is the test's own and
# tests run in parallel; the arguments after the build folder go along),
# makes a temporary HOME with XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME
# and XDG_RUNTIME_DIR (0700) inside it, and arms the clean-up trap that
# stops everything started here (with DESKTOP_PRIVATE_MOUNTS=1 set before
# it, a mount namespace of its own too; skip_without_namespaces first where
# the test cannot run without them). Then, for instance:
#
#   open_main_window          # start_display, start_tray, start_host, then
#                             # MAIN_WID: the shown window "Ulmix" of class "ulmix"
#   wait_for 10 is_maximized "$MAIN_WID" || fail "not maximized"
#   pass
#
# or step by step: start_display (Xvfb 1280x800x24, openbox, session D-Bus),
# start_tray (trayer; leave out for "no tray on the screen"), start_sni_host
# (a StatusNotifierItem watcher and panel on the session bus), start_host
# [argument] ($ULMIX, default <build>/src/host/ulmix), wait_main_window;
# for the bridge's fixture pages start_fixture_case and the report helpers.
#
# Values: TEST_TMP (temporary folder, removed at the end), BUILD_DIR,
# ULMIX, HOST_PID, HOST_OUT and HOST_ERR (the host's standard output and
# error), DISPLAY, WM_PID (openbox's process). Every wait has a time limit in
# seconds; a helper that times out returns non-zero. `fail` prints the host's standard error and
# saves a screenshot to $ULMIX_TEST_ARTIFACTS (if set) before it exits 1.

set -euo pipefail

_desktop_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# --- set-up ------------------------------------------------------------------

desktop_init() {
  test_init "$@"
  ULMIX=${ULMIX:-$BUILD_DIR/src/host/ulmix}
  [ -x "$ULMIX" ] || { echo "no host binary at $ULMIX" >&2; exit 1; }
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION
  export GDK_BACKEND=x11 NO_AT_BRIDGE=1
  HOST_OUT=$TEST_TMP/host.out
  HOST_ERR=$TEST_TMP/host.err
  HOST_PID=
}

# test_init BUILD [ARGUMENT...]: what desktop_init does short of the host
# and the display, for script tests that need only the private network, the
# private folders and the clean-up. The arguments after the build folder
# are the script's own and survive the re-run in the namespace.
test_init() {
  BUILD_DIR=$(cd "${1:?usage: test_init <build folder> [argument...]}" && pwd)
  enter_private_network "$BUILD_DIR" "${@:2}"
  TEST_TMP=$(mktemp -d "${TMPDIR:-/tmp}/ulmix-test.XXXXXX")
  _started_pids=()
  # A command that fails outside a check ends the case under `set -e`; say
  # which one, so that no case fails without a word.
  set -E
  trap 'echo "FAIL: \"$BASH_COMMAND\" failed at ${BASH_SOURCE[0]}:$LINENO" >&2' ERR
  trap _desktop_cleanup EXIT
  trap 'exit 130' INT TERM
  use_private_home "$TEST_TMP"
}

# enter_private_network ARGUMENT...: as root, runs the calling script again
# with these arguments in a network namespace of its own, with loopback up,
# so that fixed ports (5000, the update host's) are the test's own and tests
# run in parallel; with DESKTOP_PRIVATE_MOUNTS=1 set, in a mount namespace
# of its own too (see bind_over). As another user it runs on where it is.
enter_private_network() {
  if [ "$(id -u)" -eq 0 ] && [ -z "${ULMIX_TEST_NETNS:-}" ]; then
    export ULMIX_TEST_NETNS=1
    local mounts=()
    if [ -n "${DESKTOP_PRIVATE_MOUNTS:-}" ]; then mounts=(--mount); fi
    exec unshare --net "${mounts[@]}" -- bash "$0" "$@"
  fi
  if [ -n "${ULMIX_TEST_NETNS:-}" ]; then ip link set lo up; fi
}

# skip_without_namespaces WHY: ends the test as skipped (exit 0) where no
# private namespaces can be made (not root, or unshare refused).
skip_without_namespaces() {
  if [ -n "${ULMIX_TEST_NETNS:-}" ]; then return 0; fi
  if [ "$(id -u)" -ne 0 ] || ! unshare --net --mount true 2>/dev/null; then
    echo "SKIP: $1 needs root for private network and mount namespaces"
    exit 0
  fi
}

# use_private_home FOLDER: HOME and the XDG folders (runtime 0700) inside
# FOLDER, for the processes started afterwards; never the user's own.
use_private_home() {
  export HOME=$1/home
  export XDG_DATA_HOME=$HOME/.local/share
  export XDG_CONFIG_HOME=$HOME/.config
  export XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$1/runtime
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 0700 "$XDG_RUNTIME_DIR"
}

_desktop_cleanup() {
  local status=$?
  local pid
  # Newest first: the host before the tray, the window manager and X.
  for ((i = ${#_started_pids[@]} - 1; i >= 0; i--)); do
    pid=${_started_pids[i]}
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${_started_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$TEST_TMP"
  exit "$status"
}

# bind_over FILE SYSTEM_FILE: FILE is seen in place of SYSTEM_FILE (an
# /etc/hosts of the test, a CA bundle holding the test's CA); needs the
# mount namespace of DESKTOP_PRIVATE_MOUNTS=1.
bind_over() {
  [ -n "${ULMIX_TEST_NETNS:-}" ] || fail "bind_over needs DESKTOP_PRIVATE_MOUNTS=1 (and root)"
  mount --bind "$1" "$2"
}

# Remembers a process to stop at the end.
track_pid() { _started_pids+=("$1"); }

# stop_pid PID...: ends these children of this shell now and waits for them.
stop_pid() {
  local pid
  for pid in "$@"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

start_display() {
  local fifo=$TEST_TMP/displayfd number= attempt
  # Several servers starting at once now and then trip over each other's
  # compiled keymap files in /tmp; a second try starts cleanly.
  for attempt in 1 2 3; do
    rm -f "$fifo" && mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$fifo" \
      >"$TEST_TMP/xvfb.log" 2>&1 &
    track_pid $!
    if read -r -t 15 number <"$fifo"; then break; fi
    number=
  done
  [ -n "$number" ] || { cat "$TEST_TMP/xvfb.log" >&2; fail "Xvfb did not start"; }
  export DISPLAY=:$number

  # The first key xdotool types on a new server moves the core keyboard onto
  # the XTEST device, and the server tells every client that the keymap
  # changed. Openbox then reloads its key bindings, and a key typed in the
  # meantime (a case's first alt+F4, say) can be lost on a loaded machine.
  # One key typed before openbox starts makes that move while nobody listens.
  xdotool key shift

  openbox --sm-disable >"$TEST_TMP/openbox.log" 2>&1 &
  WM_PID=$!
  track_pid "$WM_PID"
  wait_for 15 _window_manager_running || fail "openbox did not take the screen"

  start_session_bus
}

# A private session D-Bus (start_display starts one).
start_session_bus() {
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  track_pid "$(sed -n 2p <<<"$bus")"
}

# A Wayland session instead of X: weston's headless compositor, a session
# D-Bus, and GDK on Wayland for the processes started afterwards.
start_wayland_session() {
  weston --backend=headless-backend.so --socket=wayland-ulmix --idle-time=0 \
    >"$TEST_TMP/weston.log" 2>&1 &
  track_pid $!
  wait_for 15 test -S "$XDG_RUNTIME_DIR/wayland-ulmix" || { cat "$TEST_TMP/weston.log" >&2; fail "weston did not start"; }
  unset DISPLAY
  export WAYLAND_DISPLAY=wayland-ulmix GDK_BACKEND=wayland
  start_session_bus
}

_window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The XEmbed tray at the top right of the screen.
start_tray() {
  trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
    --expand false --transparent false --tint 0xffffff >"$TEST_TMP/trayer.log" 2>&1 &
  TRAY_PID=$!
  track_pid "$TRAY_PID"
  wait_for 15 tray_window >/dev/null || fail "trayer did not start"
}

stop_tray() { stop_pid "$TRAY_PID"; }

# Starts the host with the given arguments; HOST_PID is its process.
start_host() {
  "$ULMIX" "$@" >"$HOST_OUT" 2>"$HOST_ERR" &
  HOST_PID=$!
  track_pid "$HOST_PID"
}

stop_host() { stop_pid "$HOST_PID"; }

# The usual start of a case: X, the window manager, the XEmbed tray (none
# with --no-tray; the StatusNotifierItem host in its place with --sni-host),
# the host with the remaining arguments, and window `main` shown; MAIN_WID
# is its window id.
open_main_window() {
  local tray=xembed
  case "${1:-}" in
    --no-tray) tray=none; shift ;;
    --sni-host) tray=sni; shift ;;
  esac
  start_display
  case "$tray" in
    xembed) start_tray ;;
    sni) start_sni_host ;;
  esac
  start_host "$@"
  MAIN_WID=$(wait_main_window)
}

# --- a Wayland session -------------------------------------------------------

# Weston's headless compositor on WAYLAND_DISPLAY, drawing in memory (pixman)
# so that weston-screenshooter can read the screen back. It has no seat, so
# nothing can be typed or clicked on it.
start_wayland() {
  export WAYLAND_DISPLAY=wayland-ulmix-test
  weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 \
    --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug >"$TEST_TMP/weston.log" 2>&1 &
  track_pid $!
  wait_for 15 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"
}

# Starts the host on the Wayland display through GDK's Wayland backend, out
# of reach of the X display.
start_wayland_host() {
  env -u DISPLAY GDK_BACKEND=wayland "$ULMIX" "$@" >"$HOST_OUT" 2>"$HOST_ERR" &
  HOST_PID=$!
  track_pid "$HOST_PID"
}

# wayland_pixel_is X Y #RRGGBB: whether the Wayland screen shows that colour there.
wayland_pixel_is() {
  local folder=$TEST_TMP/wayland-shots shot colour
  rm -rf "$folder" && mkdir -p "$folder"
  (cd "$folder" && weston-screenshooter >/dev/null 2>&1) || return 1
  shot=$(ls "$folder"/*.png 2>/dev/null | head -n 1) || return 1
  [ -n "$shot" ] || return 1
  cp "$shot" "$TEST_TMP/wayland.png"
  colour=$(pixel_at "$shot" "$1" "$2")
  [ "${colour^^}" = "${3^^}" ]
}
wayland_pixel_is_not() { ! wayland_pixel_is "$@"; }

# Closes the window as a user does, with Alt+F4 on the focused window.
close_with_alt_f4() {
  xdotool windowactivate --sync "$1"
  xdotool key --clearmodifiers alt+F4
}

# --- waiting and results -----------------------------------------------------

# wait_for SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  while ! "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# wait_exit PID SECONDS: waits for PID, a child of this shell, to end and
# sets EXIT_CODE to its exit code; returns 1 when it still runs after
# SECONDS. Not in a subshell ($(...)): only this shell can collect the code.
wait_exit() {
  local pid=$1 seconds=$2
  wait_for "$seconds" _has_ended "$pid" || return 1
  EXIT_CODE=0
  wait "$pid" || EXIT_CODE=$?
}

_has_ended() { ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = Z ]; }

is_running() { kill -0 "$1" 2>/dev/null && ! _has_ended "$1"; }

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${ULMIX_TEST_ARTIFACTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
    mkdir -p "$ULMIX_TEST_ARTIFACTS"
    screenshot "$ULMIX_TEST_ARTIFACTS/$(basename "$0" .sh).png" || true
  fi
  if [ -s "${HOST_ERR:-/dev/null}" ]; then
    echo "--- host standard error:" >&2
    tail -n 40 "$HOST_ERR" >&2
  fi
  exit 1
}

pass() {
  echo "PASS: $(basename "$0" .sh)"
  exit 0
}

# --- windows -----------------------------------------------------------------

# The host's window `main`, mapped; prints its id.
wait_main_window() {
  local seconds=${1:-60}
  wait_for "$seconds" _main_window_found || fail "window main did not appear"
  echo "$MAIN_WINDOW_FOUND"
}

# Keeps the id it found: looking again could miss a window that a loaded X
# server answers for a moment later, and fail the caller without a word.
_main_window_found() { MAIN_WINDOW_FOUND=$(_find_main_window); }

_find_main_window() {
  local wid
  for wid in $(xdotool search --onlyvisible --classname '^ulmix$' 2>/dev/null); do
    if [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = Ulmix ]; then
      echo "$wid"
      return 0
    fi
  done
  return 1
}

# Whether the window is mapped (shown), as the X server sees it.
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
is_unmapped() { ! is_mapped "$1"; }

# _NET_WM_STATE of the window, e.g. "_NET_WM_STATE_MAXIMIZED_VERT, ...".
window_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^[^=]*= *//p'; }
is_maximized() {
  local state
  state=$(window_state "$1")
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
is_not_maximized() { ! is_maximized "$1"; }
is_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
window_title() { xdotool getwindowname "$1"; }
# Whether the window has the input focus (is the active window).
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# The actions the window manager offers, e.g. "_NET_WM_ACTION_CLOSE, ...".
allowed_actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/^[^=]*= *//p'; }
# The functions the window asks the window manager to offer (Motif hints:
# 2 resize, 4 move, 8 minimise, 16 maximise, 32 close; 1 alone means all),
# as a decimal number; empty when the window sets none. Openbox, for one,
# keeps its minimise, maximise and close buttons whatever the hint says.
motif_functions() {
  local hints
  hints=$(xprop -id "$1" -f _MOTIF_WM_HINTS 32c '=$0 $1' _MOTIF_WM_HINTS 2>/dev/null) || return 0
  read -r flags functions <<<"${hints#*=}"
  if [ $((flags & 1)) -eq 1 ]; then echo "$functions"; fi
}
wm_class() { xprop -id "$1" WM_CLASS 2>/dev/null | sed -n 's/^[^=]*= *//p'; }

# "WIDTH HEIGHT X Y" of the window's client area, in screen pixels.
window_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
    END {print w, h, x, y}'
}

# Whether the process PID has a window of class "ulmix" that is shown.
has_visible_window() { [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null)" ]; }

# --- pictures ----------------------------------------------------------------

screenshot() { import -window root "png:$1"; }

# pixel_at FILE X Y: the colour there as "#RRGGBB".
pixel_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}

# screen_pixel_is X Y #RRGGBB: whether the screen shows that colour there now.
screen_pixel_is() {
  local shot=$TEST_TMP/pixel.png colour
  screenshot "$shot" || return 1
  colour=$(pixel_at "$shot" "$1" "$2")
  [ "${colour^^}" = "${3^^}" ]
}

# window_centre_is #RRGGBB: whether the middle of window `main` ($MAIN_WID)
# shows that colour now.
window_centre_is() {
  local w h x y
  read -r w h x y < <(window_geometry "$MAIN_WID")
  screen_pixel_is $((x + w / 2)) $((y + h / 2)) "$1"
}

# The theme's information icon at the size of a message box's image, as
# GTK draws it from the installed Adwaita theme.
INFORMATION_ICON=/usr/share/icons/Adwaita/48x48/legacy/dialog-information.png

# window_shows_picture WID FILE: whether the window's client area shows the
# picture FILE somewhere, drawn over the window's background (the colour at
# its top left corner), to within 2 % of its pixels' values.
window_shows_picture() {
  local shot=$TEST_TMP/window.png picture=$TEST_TMP/picture.png background error
  [ -r "$2" ] || fail "no picture at $2"
  local w h x y
  read -r w h x y < <(window_geometry "$1")
  screenshot "$TEST_TMP/screen.png" || return 1
  convert "$TEST_TMP/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$shot"
  background=$(pixel_at "$shot" 2 2)
  convert -background "$background" "$2" -flatten "$picture"
  # compare prints "ABSOLUTE (NORMALISED) @ X,Y" and exits 1 when they differ.
  error=$(compare -metric RMSE -subimage-search "$shot" "$picture" null: 2>&1 | sed -n 's/^[^(]*(\([0-9.e+-]*\)).*/\1/p')
  [ -n "$error" ] && python3 -c 'import sys; sys.exit(float(sys.argv[1]) > 0.02)' "$error"
}

# --- the tray ----------------------------------------------------------------

tray_window() { xdotool search --onlyvisible --class '^trayer$' 2>/dev/null | head -n 1 | grep .; }

# The icon embedded in the tray: prints "X Y" of its centre on the screen.
tray_icon_centre() {
  local tray icon
  tray=$(tray_window) || return 1
  icon=$(_tray_icons "$tray" | head -n 1) || return 1
  [ -n "$icon" ] || return 1
  local w h x y
  read -r w h x y < <(window_geometry "$icon")
  [ "$w" -gt 1 ] && [ "$h" -gt 1 ] || return 1
  echo "$((x + w / 2)) $((y + h / 2))"
}

# Mapped descendants of the tray window that an application embedded.
_tray_icons() {
  xwininfo -tree -id "$1" | awk '/^ +0x[0-9a-f]+ / {print $1}' | while read -r child; do
    if is_mapped "$child" && xprop -id "$child" _XEMBED_INFO 2>/dev/null | grep -q '='; then
      echo "$child"
    fi
  done
}

has_tray_icon() { tray_icon_centre >/dev/null; }

# click_tray_icon BUTTON: 1 left, 3 right.
click_tray_icon() {
  local x y
  read -r x y < <(tray_icon_centre) || fail "no icon in the tray"
  xdotool mousemove --sync "$x" "$y" click "$1"
}

double_click_tray_icon() {
  local x y
  read -r x y < <(tray_icon_centre) || fail "no icon in the tray"
  xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
}

# The pop-up menu window that is open now: prints "WIDTH HEIGHT X Y".
popup_menu_geometry() {
  local window
  for window in $(xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / {print $1}'); do
    if xwininfo -id "$window" 2>/dev/null | grep -q 'Override Redirect State: yes' && is_mapped "$window"; then
      local geometry
      geometry=$(window_geometry "$window")
      # Pop-up menus of the host are taller than one row and narrower than the screen.
      read -r w h _ _ <<<"$geometry"
      if [ "$h" -gt 40 ] && [ "$w" -lt 1280 ]; then
        echo "$geometry"
        return 0
      fi
    fi
  done
  return 1
}

no_popup_menu() { ! popup_menu_geometry >/dev/null; }

# choose_tray_menu_entry ROW: opens the menu with a right click and clicks
# its ROW-th entry from the top (separators count as entries).
choose_tray_menu_entry() {
  click_tray_icon 3
  _choose_popup_menu_row "$1"
}

_choose_popup_menu_row() {
  local row=$1 entries=4
  wait_for 10 popup_menu_geometry >/dev/null || fail "the tray menu did not open"
  local w h x y
  read -r w h x y < <(popup_menu_geometry)
  # Three rows of one height and a thin separator above the last, between
  # narrow paddings: aim at the middle of each row.
  local target
  case "$row" in
    1) target=$((y + h * 20 / 100)) ;;
    2) target=$((y + h * 49 / 100)) ;;
    4) target=$((y + h * 80 / 100)) ;;
    *) fail "row $row of $entries is not an item" ;;
  esac
  xdotool mousemove --sync "$((x + w / 2))" "$target"
  sleep 0.3
  xdotool click 1
}

# --- the StatusNotifierItem host ---------------------------------------------

# A StatusNotifierItem host on the session bus: the watcher
# (status-notifier-watcher) and a panel that shows the items it lists
# (gtk-sni-tray-standalone, a white bar of 32 pixels along the bottom of the
# screen with the icons at its right end; trayer keeps the top). The two
# start one by one with start_sni_watcher and start_sni_panel; a watcher
# with no panel shows nothing.
start_sni_host() {
  start_sni_watcher
  start_sni_panel
}

start_sni_panel() {
  gtk-sni-tray-standalone --bottom --end --size 32 --color white \
    >>"$TEST_TMP/sni-tray.log" 2>&1 &
  SNI_TRAY_PID=$!
  track_pid "$SNI_TRAY_PID"
  wait_for 15 _sni_host_registered || fail "gtk-sni-tray-standalone did not register as a host"
}

start_sni_watcher() {
  status-notifier-watcher >>"$TEST_TMP/sni-watcher.log" 2>&1 &
  SNI_WATCHER_PID=$!
  track_pid "$SNI_WATCHER_PID"
  wait_for 15 _bus_name_owned org.kde.StatusNotifierWatcher || fail "status-notifier-watcher did not start"
}

# The panel and the watcher go, as when the desktop's panel ends.
stop_sni_host() {
  stop_pid ${SNI_TRAY_PID:-} "$SNI_WATCHER_PID"
  SNI_TRAY_PID=
  wait_for 10 _bus_name_free org.kde.StatusNotifierWatcher || fail "the watcher kept its name"
}

_bus_name_owned() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
_bus_name_free() { ! _bus_name_owned "$1"; }

# The process that owns the bus name $1 on the session bus: the one that
# answers there, which need not be the one a test started (the bus may have
# started another for a call that came first).
bus_name_pid() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" | grep -o '[0-9]\+' | tail -n 1
}

# watcher_property NAME: a property of the watcher as gdbus prints it.
watcher_property() {
  gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}
_sni_host_registered() { watcher_property IsStatusNotifierHostRegistered | grep -q true; }

# The bus name of the one item the watcher lists.
sni_item_name() {
  watcher_property RegisteredStatusNotifierItems | grep -o "'[^']*'" | tr -d "'" | head -n 1 | grep .
}

# sni_item_property NAME: a property of the host's item as gdbus prints it.
sni_item_property() {
  local name
  name=$(sni_item_name) || return 1
  gdbus call --session --dest "$name" --object-path /StatusNotifierItem \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}

# The item's icon on the panel: prints "X Y" of its centre, found as the
# part of the white bar that is not white.
sni_icon_centre() {
  local shot=$TEST_TMP/sni-bar.png box
  screenshot "$shot" || return 1
  box=$(convert "$shot" -crop 1280x32+0+768 +repage -fuzz 10% -trim -format '%w %h %X %Y' info:- 2>/dev/null) || return 1
  local w h x y
  read -r w h x y <<<"$box"
  # An empty bar trims to a single pixel.
  [ "$w" -gt 8 ] && [ "$h" -gt 8 ] || return 1
  echo "$((x + w / 2)) $((768 + y + h / 2))"
}

has_sni_icon() { sni_icon_centre >/dev/null; }
has_no_sni_icon() { ! has_sni_icon; }

# click_sni_icon BUTTON: 1 left (the host calls Activate), 3 right (the host
# opens the item's exported menu).
click_sni_icon() {
  local x y
  read -r x y < <(sni_icon_centre) || fail "no icon on the StatusNotifierItem host"
  xdotool mousemove --sync "$x" "$y" click "$1"
}

# choose_sni_menu_entry ROW: the same as choose_tray_menu_entry, through the
# menu the host builds from the item's dbusmenu.
choose_sni_menu_entry() {
  click_sni_icon 3
  _choose_popup_menu_row "$1"
}

# --- bridge pages ------------------------------------------------------------

# The host of the bridge's fixture pages (tests/fixtures/bridge-web) running
# the page case $1, which reports to the loopback collector (started here
# if none runs yet). Then wait_for_report KIND, has_report KIND,
# count_reports KIND, report_data KIND (the JSON of the latest report of
# that kind) and give_signal NAME (what a page waiting on the collector's
# /signal goes on with).
start_fixture_case() {
  [ -n "${COLLECTOR_DIR:-}" ] || start_collector
  ULMIX=$BUILD_DIR/tests/bridge/ulmix-bridge-fixture
  export ULMIX_BRIDGE_CASE=$1 ULMIX_BRIDGE_COLLECTOR=$COLLECTOR_PORT
  start_host
}

# start_collector [FOLDER]: a collector (tests/bridge/collector.py) writing
# into FOLDER (a new one under TEST_TMP by default), the one the report
# helpers read from now on; its port is COLLECTOR_PORT.
start_collector() {
  COLLECTOR_DIR=${1:-$TEST_TMP/collector}
  mkdir -p "$COLLECTOR_DIR"
  python3 "$_desktop_lib_dir/../bridge/collector.py" "$COLLECTOR_DIR" 2>"$COLLECTOR_DIR/collector.err" &
  track_pid $!
  wait_for 30 test -s "$COLLECTOR_DIR/port" ||
    fail "the collector did not start: $(cat "$COLLECTOR_DIR/collector.err")"
  COLLECTOR_PORT=$(cat "$COLLECTOR_DIR/port")
}

has_report() { grep -q "\"kind\": *\"$1\"" "$COLLECTOR_DIR/reports" 2>/dev/null; }

count_reports() { grep -c "\"kind\": *\"$1\"" "$COLLECTOR_DIR/reports" 2>/dev/null || true; }

wait_for_report() {
  wait_for "${2:-60}" has_report "$1" || fail "the page did not report $1"
}

report_data() {
  python3 -c '
import json, sys
found = [json.loads(line)["data"] for line in open(sys.argv[1]) if line.strip()
         and json.loads(line).get("kind") == sys.argv[2]]
print(json.dumps(found[-1]) if found else "")' "$COLLECTOR_DIR/reports" "$1"
}

give_signal() { touch "$COLLECTOR_DIR/signal-$1"; }

# The service's web host as this build names it (ULMIX_UPDATE_HOST), answered
# on loopback over HTTPS by tests/bridge/https_root.py with the certificate
# of a CA of the test's own, which the system's CA bundle is made to hold,
# and the host name in /etc/hosts (both need DESKTOP_PRIVATE_MOUNTS=1).
# ULMIX_BRIDGE_HTTP_ROOT is its root address, which the fixture build lets
# the pages' HTTP command reach.
start_service_host() {
  local update_host host_name host_port=443 tls=$TEST_TMP/tls
  update_host=$(sed -n 's/^ULMIX_UPDATE_HOST:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
  host_name=${update_host%%:*}
  if [ "$host_name" != "$update_host" ]; then host_port=${update_host##*:}; fi
  export ULMIX_BRIDGE_HTTP_ROOT="https://$update_host/"
  mkdir -p "$tls"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Ulmix test CA" \
    -keyout "$tls/ca.key" -out "$tls/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$host_name" \
    -keyout "$tls/host.key" -out "$tls/host.csr" 2>/dev/null
  printf 'subjectAltName=DNS:%s\n' "$host_name" >"$tls/san"
  openssl x509 -req -in "$tls/host.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial \
    -days 2 -extfile "$tls/san" -out "$tls/host.pem" 2>/dev/null
  local system_bundle=/etc/ssl/certs/ca-certificates.crt
  cat "$system_bundle" "$tls/ca.pem" >"$tls/bundle.crt"
  bind_over "$tls/bundle.crt" "$system_bundle"
  { cat /etc/hosts; echo "127.0.0.1 $host_name"; } >"$tls/hosts"
  bind_over "$tls/hosts" /etc/hosts
  python3 "$_desktop_lib_dir/../bridge/https_root.py" "$host_port" "$tls/host.pem" "$tls/host.key" \
    "$tls/ready" 2>"$tls/server.log" &
  track_pid $!
  wait_for 30 test -e "$tls/ready" || { cat "$tls/server.log" >&2; fail "the service host did not start"; }
  unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
}

# A desktop entry that records every address or file it is asked to open
# (one line each in $OPENED_LOG), made the default handler of each given
# MIME type in the temporary XDG folders.
register_recording_handler() {
  OPENED_LOG=$TEST_TMP/opened.log
  bash "$_desktop_lib_dir/../bridge/recording_handler.sh" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$OPENED_LOG" "$@"
}

# dunst on the session bus of start_display, answering `dunstctl history`.
start_notification_server() {
  mkdir -p "$XDG_CONFIG_HOME/dunst"
  printf '[global]\n    monitor = 0\n[urgency_normal]\n    timeout = 0\n' >"$XDG_CONFIG_HOME/dunst/dunstrc"
  dunst -config "$XDG_CONFIG_HOME/dunst/dunstrc" >"$TEST_TMP/dunst.log" 2>&1 &
  track_pid $!
  wait_for 10 dunstctl is-paused >/dev/null 2>&1 || fail "dunst did not take the notification bus name"
}

# The windows of class "ulmix" other than $MAIN_WID titled $1 (message
# boxes), shown now; prints their ids, one a line.
host_box_windows() {
  local wid
  for wid in $(xdotool search --onlyvisible --classname '^ulmix$' 2>/dev/null); do
    [ "$wid" != "$MAIN_WID" ] || continue
    if [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ]; then echo "$wid"; fi
  done
}

# The first of them; fails when there is none.
host_box_window() {
  local found
  found=$(host_box_windows "$1")
  [ -n "$found" ] || return 1
  echo "${found%%$'\n'*}"
}

# How many of them are shown now.
host_box_count() {
  local found
  found=$(host_box_windows "$1")
  if [ -n "$found" ]; then wc -l <<<"$found"; else echo 0; fi
}

# The window the window manager gives as the one $1 is transient for.
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p'; }
