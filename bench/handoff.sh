#!/usr/bin/env bash
# Hand-off time: the whole process of a second start of the host that hands
# a link to the running instance, against a minimal C program of ours
# (peers/handoff_peer.c) that connects to the same socket and writes the
# same line, alternating in one run. The running instance is the link
# listener of the core (the tests' deeplink_tool), so no display is needed.
# Also shows which libraries the host's executable loads before it decides.
#
# Usage: bench/handoff.sh [build folder] [runs]   (default build/, 500 of
# each; medians compared)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ULMIX_BUILD_DIR:-$root/build}}
runs=${2:-500}

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target ulmix deeplink_tool >/dev/null
cc -O2 -o "$build/handoff_peer" "$root/bench/peers/handoff_peer.c"

work=$(mktemp -d)
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run" && chmod 700 "$work/run"
export HOME=$work XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
  XDG_CACHE_HOME=$work/cache
DEEPLINK_TOOL_MODE=listen "$build/tests/deeplinks/deeplink_tool" >/dev/null &
listener=$!
for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/ulmix" ] && break; sleep 0.01; done
sleep 0.2

link='ulmix://meeting?room=123'
host_times=$work/host peer_times=$work/peer
for _ in $(seq "$runs"); do
  start=$(date +%s%N); "$build/src/host/ulmix" "$link"; end=$(date +%s%N)
  echo $(((end - start) / 1000)) >>"$host_times"
  start=$(date +%s%N); "$build/handoff_peer" "$link"; end=$(date +%s%N)
  echo $(((end - start) / 1000)) >>"$peer_times"
done
median() { sort -n "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
host=$(median "$host_times")
peer=$(median "$peer_times")
echo "libraries of the host's executable: $(ldd "$build/src/host/ulmix" | awk '{print $1}' | tr '\n' ' ')"
echo "second start of the host: median ${host} us over $runs runs"
echo "minimal C peer:           median ${peer} us over $runs runs"
awk -v h="$host" -v p="$peer" 'BEGIN {printf "ratio host/peer: %.2f (target at most 1.2)\n", h / p}'
