# Shared by the HTTP script tests: the desktop tests' harness for a private
# home and clean-up, the server binaries, and a server started on a free
# port whose output is kept.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../desktop/lib.sh"
test_init "${1:?build folder}"
build=$BUILD_DIR
fixture=$here/../fixtures/assets
work=$TEST_TMP

# start_server <binary> [port] [name]: sets $port and $server_pid; stderr goes
# to $work/<name>.err.
start_server() {
  local binary=$1 wanted=${2:-} name=${3:-server}
  "$binary" $wanted >"$work/$name.out" 2>"$work/$name.err" &
  server_pid=$!
  track_pid "$server_pid"
  for _ in $(seq 100); do
    [ -s "$work/$name.out" ] && break
    sleep 0.05
  done
  port=$(head -n1 "$work/$name.out")
  [ -n "$port" ] || fail "$binary printed no port"
  for _ in $(seq 100); do
    curl -q -s -o /dev/null "http://localhost:$port/" && return 0
    kill -0 "$server_pid" 2>/dev/null || return 0
    sleep 0.05
  done
}
