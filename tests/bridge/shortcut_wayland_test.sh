#!/usr/bin/env bash
# On a Wayland session there is no key grab: registering a global shortcut
# fails with a text that names the operation, and nothing stays registered.
source "$(dirname "$0")/../desktop/lib.sh"
desktop_init "$1"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/collector.sh"
ULMIX=$BUILD_DIR/tests/bridge/ulmix-bridge-fixture

start_wayland_session
collected=$TEST_TMP/collected
mkdir -p "$collected"
start_collector "$collected"
track_pid "$collector_pid"
export ULMIX_BRIDGE_CASE=shortcutWayland ULMIX_BRIDGE_COLLECTOR=$(cat "$collected/port")
start_host
wait_for 90 has_report "$collected" done || fail "the page did not report"
python3 "$here/expect.py" shortcutWayland "$collected/reports" "$HOST_ERR" || fail "the page's answers differ"
pass
