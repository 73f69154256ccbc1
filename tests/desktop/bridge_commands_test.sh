#!/usr/bin/env bash
# The other bridge commands as a page gets their answers: App, the Shell
# refusals, Window queries and changes with their failures, Event listen,
# emit and unlisten; then Window createWebview: `main` refused, a second
# window made from a record and listed in the metadata of both windows, in
# documents loaded afterwards too.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"

start_display
start_fixture_case commands
MAIN_WID=$(wait_main_window)
give_signal found
wait_for_report done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
python3 - "$(report_data done)" "$version" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
ok = lambda value: {"state": "resolved", "value": value}
no = lambda text: {"state": "rejected", "value": text}
shell = "program not allowed on the configured shell scope: "
expected = {
    "appVersion": ok(sys.argv[2]),
    "appName": ok("Ulmix"),
    "velmoVersion": ok("1.0.0"),
    "execute": no(shell + "sh"),
    "executeNoProgram": no("missing field `program` in `message`"),
    "stdinWrite": no(shell + "4242"),
    "killChild": no(shell + "4242"),
    "unknownShell": no("unknown command `spawn` of the `Shell` module"),
    "title": ok("Ulmix"),
    "visible": ok(True),
    "maximized": ok(True),
    "minimizable": ok(False),
    "decorated": ok(True),
    "scaleFactor": ok(1),
    "theme": ok("light"),
    "unknownLabel": no("webview not found: invalid label or it was closed"),
    "contentProtected": no("setContentProtected: this desktop cannot keep a window out of screen captures"),
    "notProtected": ok(None),
    "badSize": no("missing field `data` in `payload`"),
    "badFlag": no("invalid type for `payload` in `cmd`: expected a boolean"),
    "badCursor": no("unknown cursor icon `banana`"),
    "iconPath": no("path not allowed on the configured scope: /etc/hostname"),
    "badEvent": no("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."),
    "listenNoHandler": no("missing field `handler` in `message`"),
    "setTitle": ok(None),
    "titleAfter": ok("Renamed"),
    "events": {"idType": "number",
               "heard": [{"event": "ping", "windowLabel": "main", "payload": {"n": 1}}]},
}
for name, answer in expected.items():
    assert got.get(name) == answer, (name, got.get(name), answer)
monitor = got["primaryMonitor"]["value"]
assert monitor["size"] == {"width": 1280, "height": 800}, monitor
size = got["innerSize"]["value"]
assert 0 < size["width"] <= 1280 and 0 < size["height"] <= 800, size
PY
[ "$(window_title "$MAIN_WID")" = Renamed ] || fail "the title on the screen is $(window_title "$MAIN_WID")"
stop_host
rm -f "$COLLECTOR_DIR/reports"

start_fixture_case windows
wait_for_report first
wait_for_report second
wait_for_report done
python3 - "$(report_data first)" "$(report_data second)" "$(report_data done)" <<'PY' ||
import json, sys
first, second, done = (json.loads(text) for text in sys.argv[1:4])
both = [{"label": "main"}, {"label": "second"}]
assert first["main"] == {"state": "rejected", "value": "a window with label `main` already exists"}, first
assert first["badKey"]["state"] == "rejected" and "Title" in first["badKey"]["value"], first
assert first["second"] == {"state": "resolved", "value": None}, first
assert first["metadata"] == {"__windows": both, "__currentWindow": {"label": "main"}}, first
assert first["secondTitle"] == {"state": "resolved", "value": "Second window"}, first
assert second == {"__windows": both, "__currentWindow": {"label": "second"}}, second
assert done["afterReload"] == {"__windows": both, "__currentWindow": {"label": "main"}}, done
PY
  fail "reports: $(cat "$COLLECTOR_DIR/reports")"
wait_for 10 sh -c "xdotool search --onlyvisible --name '^Second window\$' | grep -q ." ||
  fail "no second window on the screen"
pass
