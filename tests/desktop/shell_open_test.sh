#!/usr/bin/env bash
# Shell open: an https address reaches the default handler (a recording one
# registered in the temporary XDG folders); a file: address, a path, a
# desktop entry and a web address without a host are refused, and nothing
# is started for them, though the recorder also handles files.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

register_recording_handler x-scheme-handler/https x-scheme-handler/http x-scheme-handler/file \
  text/plain application/x-desktop application/octet-stream inode/directory
start_display
start_fixture_case open
wait_for_report done
sleep 1

python3 - "$(report_data done)" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
def refused(address):
    return {"state": "rejected",
            "value": f"failed to open: only http, https, mailto and tel addresses are opened, not `{address}`"}
expected = {
    "https": {"state": "resolved", "value": None},
    "file": refused("file:///etc/hostname"),
    "path": refused("/etc/hostname"),
    "desktopEntry": refused("/usr/share/applications/test-recorder.desktop"),
    "noHost": {"state": "rejected", "value": "failed to open: the web address `http:/etc/hostname` names no host"},
    "withProgram": {"state": "rejected", "value": "program not allowed on the configured shell scope: firefox"},
    "noPath": {"state": "rejected", "value": "missing field `path` in `message`"},
}
for name, answer in expected.items():
    assert got.get(name) == answer, (name, got.get(name))
PY
wait_for 10 test -s "$OPENED_LOG" || fail "the default handler was not started"
[ "$(cat "$OPENED_LOG")" = "https://example.com/opened?x=1" ] || fail "opened: $(cat "$OPENED_LOG")"
pass
