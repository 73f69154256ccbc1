#!/usr/bin/env bash
# A second start of the real host with a meeting link, and xdg-open of such
# a link through the registration the first start wrote into the temporary
# XDG folders: each ends at once with exit code 0, no second host stays, and
# window `main` of the first shows the meeting page (its green header in a
# screenshot; the portal's is blue). Real binary, Xvfb, openbox, own network
# namespace so that port 5000 is this test's.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
if [ "$(id -u)" -eq 0 ] && [ -z "${DEEPLINK_NETNS:-}" ]; then
  DEEPLINK_NETNS=1 exec timeout 200 unshare --net -- bash "$0" "$build"
fi
[ -n "${DEEPLINK_NETNS:-}" ] && ip link set lo up
host="$build/src/host/ulmix"
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share XDG_CONFIG_HOME=$scratch/home/.config \
  XDG_CACHE_HOME=$scratch/home/.cache XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
fail() { echo "FAIL: $*"; cat "$scratch/host.err" 2>/dev/null || true; exit 1; }

display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)

"$host" >"$scratch/host.out" 2>"$scratch/host.err" &
host_pid=$!
pids+=($host_pid)
for _ in $(seq 300); do [ -S "$XDG_RUNTIME_DIR/ulmix" ] && [ -f "$XDG_DATA_HOME/applications/ulmix.desktop" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/ulmix" ] || fail "the first start does not listen"

# The header's colour of what window `main` shows.
header_colour() {
  import -window root "$scratch/shot.png" 2>/dev/null || return 1
  convert "$scratch/shot.png" -format '%[hex:p{100,60}]' info: 2>/dev/null | cut -c1-6
}
wait_for_header() {
  for _ in $(seq 150); do
    [ "$(header_colour)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
wait_for_header 1F5FBF || fail "the portal never showed (header $(header_colour))"

set +e
timeout 10 "$host" 'ulmix://meeting?room=123'
code=$?
set -e
[ "$code" = 0 ] || fail "the second start ended with $code"
wait_for_header 1B8A5A || fail "the meeting page did not show after the hand-off (header $(header_colour))"

# Back to the portal through an empty link, then xdg-open of a meeting link.
timeout 10 "$host" 'ulmix://' || fail "the second start without target failed"
wait_for_header 1F5FBF || fail "the empty link did not lead to the portal"
timeout 20 xdg-open 'ulmix://meeting?room=456' || fail "xdg-open failed"
wait_for_header 1B8A5A || fail "xdg-open's link did not reach the running window"

kill -0 "$host_pid" || fail "the first start ended"
count=0
for pid in $(pgrep -x ulmix || true); do
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && count=$((count + 1))
done
[ "$count" = 1 ] || fail "$count host processes run"
echo "second starts hand over"
