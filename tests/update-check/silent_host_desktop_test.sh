#!/usr/bin/env bash
# Update checks against an update host that accepts connections and never
# answers, in the real host: the start-up check and six more asked for by
# the page all wait (more than the worker pool has threads), while the
# bridge's Os, Path, Shell open and Notification commands are answered
# meanwhile; Process exit then ends the host with its code, and in a second
# run, with checks waiting again, the tray's "Выход" ends it with 0.
export DESKTOP_PRIVATE_MOUNTS=1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
skip_without_namespaces "the update host"
desktop_init "$1"
source "$here/lib.sh"
update_tls_init
ULMIX=$BUILD_DIR/tests/update-check/ulmix-update-fixture
reports=$UPDATE_ROOT/reports.log

accepted_count() { cat "$UPDATE_ROOT/accepted.log" 2>/dev/null | grep -c . || true; }
accepted() { [ "$(accepted_count)" -ge "$1" ]; }
report_count() { cat "$reports" 2>/dev/null | grep -c "\"kind\": *\"$1\"" || true; }
reported() { [ "$(report_count "$1")" -ge "$2" ]; }
command_page() { echo "$1" >>"$UPDATE_ROOT/commands"; }
# invoke NAME MODULE MESSAGE: the page invokes the bridge command and reports
# its answer under NAME.
invoke() { command_page "{\"name\": \"$1\", \"module\": \"$2\", \"message\": $3}"; }

register_recording_handler x-scheme-handler/https
start_display
start_tray
start_notification_server
start_update_host --silent

# --- Seven checks waiting, and the commands answered meanwhile.
start_host
MAIN_WID=$(wait_main_window)
wait_for 60 reported ready 1 || fail "the fixture page did not get ready"
wait_for 30 accepted 1 || fail "the start-up check did not reach the update host"
for _ in 1 2 3 4 5 6; do command_page update; done
wait_for 60 accepted 7 || fail "$(accepted_count) of 7 checks reached the update host"

invoke platform Os '{"cmd": "platform"}'
invoke resolvePath Path '{"cmd": "resolvePath", "path": "a.txt", "directory": "appData"}'
invoke open Shell '{"cmd": "open", "path": "https://example.com/waiting"}'
invoke notification Notification '{"cmd": "notification", "options": {"title": "Update", "body": "checks are waiting"}}'
wait_for 60 reported answer 4 || fail "$(report_count answer) of 4 commands were answered while the checks waited"
python3 - "$reports" "$XDG_DATA_HOME" <<'PY' || fail "answers: $(grep answer "$reports")"
import json, sys
answers = {r["data"]["name"]: r["data"] for r in map(json.loads, open(sys.argv[1])) if r["kind"] == "answer"}
expected = {"platform": "linux", "resolvePath": sys.argv[2] + "/Ulmix/a.txt", "open": None, "notification": None}
for name, value in expected.items():
    assert answers[name]["state"] == "resolved" and answers[name]["value"] == value, (name, answers[name])
    print(f"{name}: answered in {answers[name]['ms']:.0f} ms while 7 update checks waited")
PY
wait_for 10 test -s "$OPENED_LOG" || fail "Shell open did not reach the default handler"
dunstctl close-all
wait_for 10 sh -c 'dunstctl history | grep -q "checks are waiting"' || fail "the notification was not shown"
[ "$(accepted_count)" -eq 7 ] || fail "$(accepted_count) connections, wanted the 7 checks' own"
! grep -q '"velmo://update-status"' "$reports" || fail "a check ended: $(grep update-status "$reports")"

invoke exit Process '{"cmd": "exit", "exitCode": 7}'
wait_exit "$HOST_PID" 30 || fail "Process exit did not end the host while the checks waited"
[ "$EXIT_CODE" -eq 7 ] || fail "the host exited $EXIT_CODE, wanted 7"

# --- The tray's "Выход" while checks wait.
start_host
MAIN_WID=$(wait_main_window)
wait_for 60 reported ready 2 || fail "the fixture page did not get ready again"
command_page update
command_page update
wait_for 60 accepted 10 || fail "$(accepted_count) of 10 checks reached the update host"
wait_for 30 has_tray_icon || fail "no tray icon"
choose_tray_menu_entry 4  # Выход
wait_exit "$HOST_PID" 30 || fail "Выход did not end the host while the checks waited"
[ "$EXIT_CODE" -eq 0 ] || fail "the host exited $EXIT_CODE after Выход"
pass
