#!/usr/bin/env bash
# On a Wayland session there is no key grab: registering a global shortcut
# fails with a text that names the operation, and nothing stays registered.
source "$(dirname "$0")/../desktop/lib.sh"
desktop_init "$1"
here=$(cd "$(dirname "$0")" && pwd)

start_wayland_session
start_fixture_case shortcutWayland
wait_for_report done 90
python3 "$here/expect.py" shortcutWayland "$COLLECTOR_DIR/reports" "$HOST_ERR" || fail "the page's answers differ"
pass
