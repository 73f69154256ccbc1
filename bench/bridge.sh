#!/usr/bin/env bash
# Bridge round trips: commands per second of a page of the fixture build that
# awaits window.__VELMO_INVOKE__ of a command with a small (refusal) reply in
# a loop, against bench/peers/bridge_peer.c, a minimal WebKitGTK page that
# posts to a message handler which answers by script evaluation. Both run
# three seconds in one Xvfb session, one after the other.
#   bench/bridge.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ULMIX_BUILD_DIR:-$root/build}}
host=$build/tests/bridge/ulmix-bridge-fixture
[ -x "$host" ] || { echo "build the fixture first: $host is missing" >&2; exit 1; }
work=$(mktemp -d)
source "$root/tests/bridge/session.sh"

cc -O2 -o "$work/bridge_peer" "$root/bench/peers/bridge_peer.c" \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
run_case_once "$host" bench 30
read -r count seconds < <(timeout 60 "$work/bridge_peer" 2>/dev/null)

python3 - "$work/reports" "$count" "$seconds" <<'PY'
import json, sys
reports, count, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
done = [json.loads(line)["data"] for line in open(reports) if '"done"' in line][0]
ours = done["commands"] / done["seconds"]
peer = count / seconds
print(f"bridge round trips, host:  {ours:9.0f} commands/s")
print(f"bridge round trips, peer:  {peer:9.0f} commands/s")
print(f"ratio host/peer:           {ours / peer:9.2f} (target at least 0.80)")
PY
