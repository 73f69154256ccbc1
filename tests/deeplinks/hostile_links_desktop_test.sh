#!/usr/bin/env bash
# Links that try to leave the application's origin, and local clients that
# try to stall or grow the link listener, against the real host: a tab, CR
# or LF among the leading slashes still ends on the meeting page of the
# host's own origin (its green header; another host would show an error
# page), and 100 silent clients with a client streaming without end do not
# delay a real second start nor grow the host.
source "$(dirname "$0")/../desktop/lib.sh"
desktop_init "$1"

# The LF one as the first start's argument: a hand-off line ends at an LF.
open_main_window $'ulmix://\n/meeting?room=1'
read -r w h x y < <(window_geometry "$MAIN_WID")
shows() {  # shows meeting|portal
  local colour=$([ "$1" = meeting ] && echo '#1b8a5a' || echo '#1f5fbf')
  wait_for 30 screen_pixel_is $((x + w / 2)) $((y + 10)) "$colour"
}
second_start() {
  timeout 20 "$ULMIX" "$1" || fail "the second start with $(printf %q "$1") failed"
}
shows meeting || fail "a first start with an LF among the slashes left the origin"

for link in $'ulmix://\t/meeting?room=2' $'ulmix://\r/meeting?room=3' $'ulmix:///\t\\\r/meeting?room=4'; do
  second_start 'ulmix://'
  shows portal || fail "the empty link did not lead to the portal"
  second_start "$link"
  shows meeting || fail "the hand-off of $(printf %q "$link") did not end on the meeting page"
done
# Through the socket, a line ends at its LF: what is left is "ulmix://",
# the portal, and never the host named after it.
second_start $'ulmix://\n//evil.example/meeting?room=5'
shows portal || fail "the hand-off with an LF did not end on the portal"

second_start 'ulmix://'
shows portal || fail "the empty link did not lead to the portal"
resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$HOST_PID/status"; }
before=$(resident)
python3 - "$XDG_RUNTIME_DIR/ulmix" >"$TEST_TMP/clients.out" 2>&1 <<'PY' &
import socket, sys, threading, time
path = sys.argv[1]
silent = []
for _ in range(100):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    silent.append(s)
def stream():
    block = b'x' * 65536
    while True:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(path)
        try:
            while True:
                s.sendall(block)
        except OSError:
            s.close()
# Said before the stream starts: a thread that never stops sending must not
# keep this one from saying it.
print("attacking", flush=True)
threading.Thread(target=stream, daemon=True).start()
time.sleep(20)
PY
attack_pid=$!
track_pid "$attack_pid"
wait_for 60 grep -q attacking "$TEST_TMP/clients.out" || fail "the clients did not start: $(cat "$TEST_TMP/clients.out")"
sleep 1
second_start 'ulmix://meeting?room=5'
shows meeting || fail "the hand-off did not get through beside the silent and streaming clients"
sleep 2
after=$(resident)
kill "$attack_pid" 2>/dev/null || true
[ $((after - before)) -lt 65536 ] || fail "the host grew from ${before} kB to ${after} kB"
is_running "$HOST_PID" || fail "the host ended"
pass
