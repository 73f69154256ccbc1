#!/usr/bin/env bash
# Bridge commands, one run in one Xvfb session with openbox:
# - round trips of App getAppVersion awaited in a page loop of the fixture
#   build for three seconds, against bench/peers/command_peer.c, a minimal
#   WebKitGTK page doing the same page-side steps of the reply protocol, and
#   against the bare message loop of bench/bridge.sh (bench/peers/bridge_peer.c);
# - an incoming call: from the page's show and setFocus, sent at once while
#   the window is hidden, to the window being mapped and active (the page's
#   focus event), median of 20.
#   bench/commands.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ULMIX_BUILD_DIR:-$root/build}}
host=$build/tests/bridge/ulmix-bridge-fixture
[ -x "$host" ] || { echo "build the fixture first: $host is missing" >&2; exit 1; }
work=$(mktemp -d)
source "$root/tests/bridge/session.sh"

for peer in command_peer bridge_peer; do
  cc -O2 -o "$work/$peer" "$root/bench/peers/$peer.c" $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
done
run_case_once "$host" bench_commands 90
read -r peer_count peer_seconds < <(timeout 60 "$work/command_peer" 2>/dev/null)
read -r bare_count bare_seconds < <(timeout 60 "$work/bridge_peer" 2>/dev/null)

python3 - "$work/reports" "$peer_count" "$peer_seconds" "$bare_count" "$bare_seconds" <<'PY'
import json, statistics, sys
reports = sys.argv[1]
peer = float(sys.argv[2]) / float(sys.argv[3])
bare = float(sys.argv[4]) / float(sys.argv[5])
done = [json.loads(line)["data"] for line in open(reports) if '"done"' in line][0]
ours = done["commands"] / done["seconds"]
calls = done["incoming"]
print(f"getAppVersion round trips, host:   {ours:9.0f} commands/s")
print(f"getAppVersion round trips, peer:   {peer:9.0f} commands/s")
print(f"bare message loop (bridge.sh):     {bare:9.0f} commands/s")
print(f"ratio host/peer:                   {ours / peer:9.2f} (target at least 1.00)")
print(f"ratio host/bare loop:              {ours / bare:9.2f} (for reference)")
print(f"incoming call to mapped and active: median {statistics.median(calls):.1f} ms of {len(calls)}"
      f" (min {min(calls):.1f}, max {max(calls):.1f}; target under 100 ms)")
PY
