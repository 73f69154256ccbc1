#!/usr/bin/env bash
# Start-up time and idle memory of the host against a minimal WebKitGTK
# program of our own (peers/startup_peer.c), in the same run, under an Xvfb
# of its own with a window manager and a tray.
#
# Start-up: from process start to the page's load event reaching a collector
# on loopback. The host is built over startup-web/ (the same page), so it
# needs no feature of its own for the measurement; the peer loads that page
# from a loopback HTTP server too.
# Memory: resident memory of the program and all its descendants (the web
# view's processes) after 3 s idle with the page loaded.
#
# The host is built over startup-web/ in a build folder of its own inside
# the one given.
# Usage: bench/startup.sh [build folder] [runs]   (default build/, 5; the
# medians are compared)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ULMIX_BUILD_DIR:-$root/build}}/bench-startup
runs=${2:-5}

cmake -S "$root" -B "$build" -G Ninja -DULMIX_WEB_DIR="$root/bench/startup-web" \
  -DULMIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target ulmix ulmix_desktop >/dev/null
cc -O2 -o "$build/startup_peer" "$root/bench/peers/startup_peer.c" \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

display=:$((200 + RANDOM % 400))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype pixel --width 100 >/dev/null 2>&1 &
pids+=($!)
python3 "$root/bench/startup_collector.py" "$work/loaded.log" &
pids+=($!)
python3 -m http.server --bind 127.0.0.1 --directory "$root/bench/startup-web" 5100 >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Resident kilobytes of a process and every process below it.
tree_rss() {
  local pid=$1 total child
  total=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  for child in $(ps -o pid= --ppid "$pid"); do
    total=$((total + $(tree_rss "$child")))
  done
  echo "$total"
}

# One start: prints "<seconds to load> <resident kB>".
measure() {
  : >"$work/loaded.log"
  local start pid loaded rss
  start=$(date +%s.%N)
  setsid "$@" >/dev/null 2>&1 &
  pid=$!
  # A first start in fresh folders builds font and shader caches: be patient.
  for _ in $(seq 6000); do
    [ -s "$work/loaded.log" ] && break
    sleep 0.01
  done
  if [ ! -s "$work/loaded.log" ]; then
    echo "no load report from: $*" >&2
    kill -- -"$pid" 2>/dev/null || true
    return 1
  fi
  loaded=$(awk 'NR==1 {print $1}' "$work/loaded.log")
  sleep 3
  rss=$(tree_rss "$pid")
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.5
  echo "$(echo "$loaded - $start" | bc -l) $rss"
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

host=("$build/src/host/ulmix")
peer=("$build/startup_peer" "http://localhost:5100/" "$work/peer-data")

# One start of each first, so that both find their data folders made.
measure "${host[@]}" >/dev/null
measure "${peer[@]}" >/dev/null
: >"$work/host.txt"
: >"$work/peer.txt"
for _ in $(seq "$runs"); do
  measure "${host[@]}" >>"$work/host.txt"
  measure "${peer[@]}" >>"$work/peer.txt"
done

host_time=$(awk '{print $1}' "$work/host.txt" | median)
peer_time=$(awk '{print $1}' "$work/peer.txt" | median)
host_rss=$(awk '{print $2}' "$work/host.txt" | median)
peer_rss=$(awk '{print $2}' "$work/peer.txt" | median)
printf 'start-up to page load (median of %d): host %.3f s, peer %.3f s, ratio %.2f (target <= 1.1)\n' \
  "$runs" "$host_time" "$peer_time" "$(echo "$host_time / $peer_time" | bc -l)"
printf 'resident memory at idle (median of %d): host %.0f kB, peer %.0f kB, ratio %.2f (target <= 1.1)\n' \
  "$runs" "$host_rss" "$peer_rss" "$(echo "$host_rss / $peer_rss" | bc -l)"
