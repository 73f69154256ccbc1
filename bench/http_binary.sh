#!/usr/bin/env bash
# The memory a binary HTTP reply costs: a page of the fixture build downloads
# a body of the given size from a local HTTPS service host with responseType
# "binary", and the peak resident memory of the host and of its web process
# (VmHWM, from /proc) is read against their memory at rest before it. The
# peer is the same body as a text reply, the form with the smallest reply
# text. One host per download, so that each peak is its own; the medians of
# the runs are compared with the body's size. Needs root (the desktop tests'
# namespaces).
#   bench/http_binary.sh [build folder] [megabytes] [runs]   (default build/, 8 MiB, 3 runs)
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/desktop/lib.sh"
skip_without_namespaces "the local service host"
export DESKTOP_PRIVATE_MOUNTS=1
desktop_init "${1:-${ULMIX_BUILD_DIR:-$root/build}}" "${2:-8}" "${3:-3}"
megabytes=${2:-8}
runs=${3:-3}
bytes=$((megabytes * 1024 * 1024))
[ -x "$BUILD_DIR/tests/bridge/ulmix-bridge-fixture" ] || fail "build the fixture first"
start_service_host
start_display

# kB of a status field of the host and of its web processes, summed.
memory() {
  local pid total=0 value
  for pid in "$HOST_PID" $(pgrep -P "$HOST_PID" WebKitWebProces); do
    value=$(sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$pid/status")
    echo "$(cat "/proc/$pid/comm") $value"
  done
}

for _ in $(seq "$runs"); do
  for kind in binary text; do
    rm -f "$TEST_TMP/collector/reports"
    export ULMIX_BRIDGE_BENCH=$kind:$bytes
    start_fixture_case bench_download
    wait_for_report resting 60
    sleep 1
    memory VmRSS >"$TEST_TMP/rest"
    give_signal measured
    wait_for_report done 600
    memory VmHWM >"$TEST_TMP/peak"
    rm -f "$COLLECTOR_DIR/signal-measured"
    python3 - "$kind" "$(report_data done)" "$TEST_TMP/rest" "$TEST_TMP/peak" >>"$TEST_TMP/figures" <<'PY'
import json, sys
kind, done = sys.argv[1], json.loads(sys.argv[2])
read = lambda path: {name: int(kb) for name, kb in (line.split() for line in open(path))}
rest, peak = read(sys.argv[3]), read(sys.argv[4])
print(json.dumps({"kind": kind, "done": done,
                  "growth": {name: peak[name] - rest.get(name, 0) for name in peak}}))
PY
    stop_host
  done
done

python3 - "$TEST_TMP/figures" "$bytes" <<'PY'
import json, statistics, sys
rows = [json.loads(line) for line in open(sys.argv[1])]
body = int(sys.argv[2]) / 1024
for row in rows:
    if row["done"].get("state") != "resolved" or row["done"].get("length") != int(sys.argv[2]):
        sys.exit(f"a download failed: {row['done']}")
def median(kind, process):
    return statistics.median(r["growth"][process] for r in rows if r["kind"] == kind)
for kind in ["binary", "text"]:
    host, web = median(kind, "ulmix-bridge-fi"), median(kind, "WebKitWebProces")
    print(f"{kind:6} reply of {body / 1024:.0f} MiB: peak growth host {host / 1024:7.1f} MiB "
          f"({host / body:4.1f}x the body), web process {web / 1024:7.1f} MiB ({web / body:4.1f}x), "
          f"together {(host + web) / body:4.1f}x")
binary = median("binary", "ulmix-bridge-fi") + median("binary", "WebKitWebProces")
text = median("text", "ulmix-bridge-fi") + median("text", "WebKitWebProces")
print(f"ratio binary/text, host and web process together: {binary / text:.2f}")
PY
