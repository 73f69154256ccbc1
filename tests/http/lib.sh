# Shared by the HTTP script tests: a private home, the server binaries, and
# a server started on a free port whose output is kept.
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixture=$here/../fixtures/assets
work=$(mktemp -d)
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_server <binary> [port] [name]: sets $port and $server_pid; stderr goes
# to $work/<name>.err.
start_server() {
  local binary=$1 wanted=${2:-} name=${3:-server}
  "$binary" $wanted >"$work/$name.out" 2>"$work/$name.err" &
  server_pid=$!
  servers+=("$server_pid")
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
