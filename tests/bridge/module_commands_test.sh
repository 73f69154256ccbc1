#!/usr/bin/env bash
# The module commands that reach the desktop, from a fixture page in the real
# web view: the Fs, Http, Os and Path answers, an allowed HTTPS fetch from a
# local service host that the test's CA vouches for, the clipboard through
# xclip, a global shortcut pressed with xdotool and the file choosers
# cancelled and answered with xdotool. What the page must report is in
# expect.py (case "module_commands").
source "$(dirname "$0")/../desktop/lib.sh"
skip_without_namespaces "the local service host"
export DESKTOP_PRIVATE_MOUNTS=1
desktop_init "$1"
here=$(cd "$(dirname "$0")" && pwd)

start_service_host
start_display
mkdir -p "$HOME/pick" "$TEST_TMP/tmp"
touch "$HOME/pick/chosen.txt"
export LANG=de_DE.UTF-8 TMPDIR=$TEST_TMP/tmp
start_fixture_case module_commands

# The chooser titled $1, active.
chooser() {
  local wid
  wid=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
  xdotool windowactivate --sync "$wid"
  sleep 0.5
}
dialog_reports() { [ "$(count_reports dialog)" -ge "$1" ]; }

wait_for_report clipboard-written 60
xclip -o -selection clipboard >"$TEST_TMP/clipboard.txt"
printf 'from xclip' | xclip -selection clipboard -i -quiet &
track_pid $!

wait_for_report shortcut-registered 30
sleep 0.3
xdotool key ctrl+shift+k

wait_for 30 dialog_reports 1 || fail "the first chooser was not announced"
chooser 'Cancel me'
xdotool key Escape
wait_for 30 dialog_reports 2 || fail "the second chooser was not announced"
chooser 'Pick a file'
xdotool key ctrl+l
sleep 0.3
xdotool type --delay 20 "$HOME/pick/chosen.txt"
xdotool key Return
wait_for 30 dialog_reports 3 || fail "the save chooser was not announced"
chooser 'Save it'
xdotool key Return

wait_for_report done 60
[ "$(cat "$TEST_TMP/clipboard.txt")" = 'Grüße from the page' ] ||
  fail "xclip read '$(cat "$TEST_TMP/clipboard.txt")' from the clipboard"
ULMIX_EXPECT_HTTP_ROOT=$ULMIX_BRIDGE_HTTP_ROOT python3 "$here/expect.py" module_commands \
  "$COLLECTOR_DIR/reports" "$HOST_ERR" "$HOME/pick" || fail "the page's answers differ"
pass
