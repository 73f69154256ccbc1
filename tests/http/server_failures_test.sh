#!/usr/bin/env bash
# The two ways the asset server thread ends while the process runs on.
source "$(dirname "$0")/lib.sh"
serve=$build/tests/http/serve_assets

# A port that another server holds: the thread ends with its line on
# standard error, the process stays.
start_server "$serve" "" first
held=$port
start_server "$serve" "$held" second
for _ in $(seq 100); do
  grep -q . "$work/second.err" && break
  sleep 0.05
done
[ "$(cat "$work/second.err")" = "Unable to spawn server: Address already in use" ] ||
  fail "bind failure reported as '$(cat "$work/second.err")'"
kill -0 "$server_pid" || fail "the process ended with its server thread"
curl -q -sS -o /dev/null "http://localhost:$held/" || fail "the first server stopped answering"

# Accepting fails once the process has no descriptor left: the server
# answers no further request and lets go of its listener; the process stays.
(
  ulimit -n 8
  exec "$serve" >"$work/limited.out" 2>"$work/limited.err"
) &
track_pid $!
limited_pid=$!
for _ in $(seq 100); do [ -s "$work/limited.out" ] && break; sleep 0.05; done
port=$(head -n1 "$work/limited.out")
python3 - "$port" <<'PY' || fail "accept failure handling"
import socket, sys, time
port = int(sys.argv[1])
def connect():
    return socket.create_connection(("localhost", port), timeout=5)
held = []
for _ in range(6):
    try:
        c = connect()
    except OSError:
        break
    held.append(c)
    time.sleep(0.2)
time.sleep(0.5)
# By now one accept has failed; the listener is gone.
try:
    connect()
except ConnectionRefusedError:
    pass
else:
    sys.exit("the listener still accepts after a failed accept")
# A client accepted before gets nothing more either.
c = held[0]
c.sendall(b"GET / HTTP/1.1\r\n\r\n")
c.settimeout(2)
try:
    data = c.recv(100)
except socket.timeout:
    data = b""
if data:
    sys.exit("a request was answered after the queue ended: %r" % data[:40])
PY
kill -0 "$limited_pid" || fail "the process ended after the failed accept"
echo ok
