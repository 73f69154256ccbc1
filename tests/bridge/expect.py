#!/usr/bin/env python3
"""What each page case of the bridge must report, and what the host must write
to standard error. Usage: expect.py <case> <reports file> <stderr file> <case folder>."""
import json
import re
import sys

case, reports_path, stderr_path = sys.argv[1:4]
folder = sys.argv[4] if len(sys.argv) > 4 else ""
with open(reports_path, encoding="utf-8") as f:
    reports = [json.loads(line) for line in f if line.strip()]
with open(stderr_path, encoding="utf-8", errors="replace") as f:
    stderr_lines = f.read().splitlines()
done = [r["data"] for r in reports if r.get("kind") == "done"]
if len(done) != 1:
    sys.exit(f"{case}: expected one final report, got {reports!r}")
got = done[0]
failures = []


def check(name, actual, expected):
    if actual != expected:
        failures.append(f"{name}: got {actual!r}, expected {expected!r}")


def rejected(value):
    return {"state": "rejected", "value": value}


KEY_LINES = [line for line in stderr_lines if "__VELMO_INVOKE_KEY__" in line]

if case == "globals":
    for name in ["__VELMO_POST_MESSAGE__", "__VELMO_IPC__", "__VELMO_INVOKE__"]:
        check(name, got.get(name), "function")
    for name in ["ipc", "__VELMO_METADATA__", "__VELMO_PATTERN__", "__VELMO__"]:
        check(name, got.get(name), "object")
    for name in ["ipcFrozen", "patternFrozen", "ipcFunctionFrozen"]:
        check(name, got.get(name), True)
    check("pattern", got.get("pattern"), "brownfield")
    check("velmoWritable", got.get("velmoWritable"), False)
    check("keyOnWindow", got.get("keyOnWindow"), False)
    check("metadata", got.get("metadata"),
          {"__windows": [{"label": "main"}], "__currentWindow": {"label": "main"}})
    check("convertFileSrc", got.get("convertFileSrc"), "https://asset.localhost/%2Ftmp%2Fa%20b.png")
    check("convertFileSrcProtocol", got.get("convertFileSrcProtocol"), "https://stream.localhost/x")
    check("child", got.get("child"), {
        "child": True, "__VELMO__": "undefined", "__VELMO_INVOKE__": "undefined",
        "__VELMO_IPC__": "undefined", "ipc": "object", "__VELMO_METADATA__": "object",
        "alertReplaced": False})
elif case == "invoke":
    check("string", got.get("string"), rejected("not implemented"))
    check("object", got.get("object"), rejected("plugin nope not found"))
    check("number", got.get("number"), {"state": "rejected", "error": "Invalid argument type."})
    check("assetServerPlugin", got.get("assetServerPlugin"), {"state": "pending"})
    check("unknownModule", got.get("unknownModule"), rejected(
        "The `Nope` module is not enabled. You must enable one of its APIs in the allowlist."))
    check("unknownWindowType", got.get("unknownWindowType"), rejected("'window' not in the allowlist"))
    check("developerTools", got.get("developerTools"), rejected("'devtools' not in the allowlist"))
    check("mistypedLabel", got.get("mistypedLabel"),
          rejected("invalid type for `label` in `data`: expected a string"))
    check("permissionQuestion", got.get("permissionQuestion"), {"state": "resolved", "value": True})
elif case == "keys":
    check("called", got.get("called"), [])
    check("last", got.get("last"), rejected("not implemented"))
    errors = got.get("consoleErrors", [])
    if len(errors) != 1 or not errors[0].startswith("JSON error: "):
        failures.append(f"consoleErrors: {errors!r}")
    check("stderr", KEY_LINES, [
        "received ipc message without a __VELMO_INVOKE_KEY__",
        'received ipc message with a __VELMO_INVOKE_KEY__ that does not match: "wrong-key-0123456789"'])
elif case == "foreign":
    href = got.get("href", "")
    if not re.fullmatch(r"http://127\.0\.0\.1:\d+/foreign\.html\?collector=\d+", href):
        failures.append(f"href: {href!r}")
    scope = f"Scope not defined for window `main` and URL `{href}`."
    check("velmo", got.get("velmo"), "object")
    check("application", got.get("application"), rejected(scope))
    check("module", got.get("module"), rejected(scope))
elif case == "hostile":
    errors = got.get("consoleErrors", [])
    check("console errors", len(errors), 5)
    for text in errors:
        if not text.startswith("JSON error: "):
            failures.append(f"console error {text[:200]!r}")
    check("permission", got.get("permission"), {"state": "resolved", "value": True})
    check("application", got.get("application"), rejected("not implemented"))
    dropped = [line for line in stderr_lines if "dropped a bridge record" in line]
    check("dropped records", dropped, [])
elif case == "framed":
    refusal = got.get("topLevel", "")
    if not re.fullmatch(r"Scope not defined for window `main` and URL "
                        r"`http://127\.0\.0\.1:\d+/framed\.html\?collector=\d+&back=[^`]+`\.", refusal):
        failures.append(f"top-level refusal: {refusal!r}")
    check("tried", got.get("tried"), {"keyLength": 20, "ipc": "object", "handler": "undefined",
                                      "velmoIpc": "undefined", "parentDocument": "SecurityError"})
    check("answered", got.get("answered"), [])
    check("own", got.get("own"), "resolved")
    # Not even the record without a key reached the host.
    check("stderr", [line for line in stderr_lines if "ipc message" in line or "bridge record" in line], [])
elif case == "large":
    check("state", got.get("state"), "resolved")
    check("jsonLength", got.get("jsonLength"), 20000)
    check("sameText", got.get("sameText"), True)
    check("parses", got.get("parses"), [20000])
elif case == "reload":
    callback = got.get("callback")
    warning = (f"[VELMO] Couldn't find callback id {callback} in window. This happens when the page "
               "was reloaded while the host was still running an asynchronous operation.")
    warnings = got.get("warnings", [])
    if warning not in warnings:
        failures.append(f"warnings: {warnings!r} lack {warning!r}")
    # The first document's permission answer may arrive after the reload too.
    for text in warnings:
        if not text.startswith("[VELMO] Couldn't find callback id "):
            failures.append(f"unexpected warning {text!r}")
    if not got.get("href", "").endswith("/case.html?case=reload&collector=" + got.get("href", "").rsplit("=", 1)[-1]):
        failures.append(f"href: {got.get('href')!r}")
elif case == "links":
    opened = {
        "https": "https://example.com/a?b=c",
        "http": "http://example.com/",
        "mailto": "mailto:someone@example.com",
        "tel": "tel:+4930123",
        "relative": None,  # the loopback origin, port of this run
        "picture inside": "https://example.com/picture",
        "base target, no target": "https://example.com/base",
    }
    left = ["ftp", "no target", "target self", "base target, own target"]
    rows = {row["name"]: row for row in got}
    check("cases", sorted(rows), sorted(list(opened) + left))
    for name, path in opened.items():
        row = rows.get(name, {})
        check(name + " prevented", row.get("prevented"), True)
        opens = row.get("opens", [])
        if path is None:
            ok = len(opens) == 1 and re.fullmatch(r"http://localhost:\d+/recordings/r1\.mp4",
                                                  opens[0].get("path", ""))
            if not ok:
                failures.append(f"{name} opens: {opens!r}")
        else:
            check(name + " opens", opens, [{"cmd": "open", "path": path}])
    for name in left:
        row = rows.get(name, {})
        check(name + " prevented", row.get("prevented"), False)
        check(name + " opens", row.get("opens"), [])
elif case == "notification":
    check("first", got.get("first"), "default")
    check("later", got.get("later"), "granted")
    check("setError", got.get("setError"), "Readonly property")
    check("enumerable", got.get("enumerable"), True)
    check("request", got.get("request"), {"state": "resolved", "value": "granted"})
    check("afterRequest", got.get("afterRequest"), "granted")
elif case == "records":
    check("alertReturns", got.get("alertReturns"), "undefined")
    check("alertNoArgument", got.get("alertNoArgument"), "undefined")
    check("confirmIsPromise", got.get("confirmIsPromise"), True)
    # Its box waits for an answer that nobody gives.
    check("confirmAnswer", got.get("confirmAnswer"), {"state": "pending"})
    # Presses on the region itself with the primary button, counts 1 and 2,
    # stop there; the others go on to the page.
    check("pressesReachingThePage", got.get("pressesReachingThePage"), [3, 1, 1])
    check("records", got.get("records"), [
        {"module": "Dialog", "message": {"cmd": "messageDialog", "message": "hello"}},
        {"module": "Dialog", "message": {"cmd": "messageDialog", "message": ""}},
        {"module": "Dialog", "message": {"cmd": "confirmDialog", "message": "42"}},
        {"module": "Notification",
         "message": {"cmd": "notification", "options": {"body": "Body", "title": "Title"}}},
        {"module": "Window", "message": {"cmd": "manage", "data": {"label": "main", "cmd": {"type": "startDragging"}}}},
        {"module": "Window", "message": {"cmd": "manage", "data": {"label": "main", "cmd": {"type": "__toggleMaximize"}}}},
    ])
elif case == "events":
    check("uuidNames", got.get("uuidNames"), 2)
    events = got.get("events", [])
    names = [e.get("event") for e in events]
    if "velmo://resize" not in names:
        failures.append(f"no resize event among {names!r}")
    for e in events:
        check("windowLabel", e.get("windowLabel"), "main")
        if e.get("event") == "velmo://resize":
            payload = e.get("payload") or {}
            if not (payload.get("width", 0) > 0 and payload.get("height", 0) > 0):
                failures.append(f"resize payload {payload!r}")
    check("last event", events[-1] if events else None,
          {"event": "velmo://close-requested", "windowLabel": "main", "payload": None})
elif case == "files":
    paths = {"paths": [f"{folder}/a file.txt", f"{folder}/b.txt"]}
    check("events", got.get("events"), [
        {"event": "velmo://file-drop-hover", "windowLabel": "main", "payload": paths},
        {"event": "velmo://file-drop-cancelled", "windowLabel": "main", "payload": None},
        {"event": "velmo://file-drop-hover", "windowLabel": "main", "payload": paths},
        {"event": "velmo://file-drop", "windowLabel": "main", "payload": paths},
    ])
    check("pageDrops", got.get("pageDrops"), [])
elif case == "module_commands":
    import os
    env = os.environ
    root = env["ULMIX_EXPECT_HTTP_ROOT"]

    def resolved(value):
        return {"state": "resolved", "value": value}

    def table(name, outcomes, expected):
        for key, value in expected.items():
            check(f"{name}.{key}", (outcomes or {}).get(key), value)

    refused = "path not allowed on the configured scope: "
    table("fs", got.get("fs"), {
        "readFile": rejected(refused + "/etc/hostname"),
        "readTextFile": rejected(refused + "/etc/hostname"),
        "writeFile": rejected(refused + "/tmp/x"),
        "readDir": rejected(refused + "/"),
        "copyFile": rejected(refused + "/a"),
        "createDir": rejected(refused + "relative/dir"),
        "removeDir": rejected(refused + "/tmp"),
        "removeFile": rejected(refused + "/tmp/y"),
        "renameFile": rejected(refused + "/old"),
        "exists": rejected(refused),
        "fsNoPath": rejected("missing field `path` in `message`"),
        "fsNoContents": rejected("missing field `contents` in `message`"),
        "fsMistypedPath": rejected("invalid type for `path` in `message`: expected a string"),
    })
    data, config, cache = env["XDG_DATA_HOME"], env["XDG_CONFIG_HOME"], env["XDG_CACHE_HOME"]
    table("osAndPath", got.get("osAndPath"), {
        "platform": resolved("linux"),
        "version": resolved(os.uname().release),
        "osType": resolved("Linux"),
        "arch": resolved(os.uname().machine),
        "tempdir": resolved(env["TMPDIR"]),
        "locale": resolved("de-DE"),
        "appData": resolved(data + "/Ulmix/logs/a.txt"),
        "appConfig": resolved(config + "/Ulmix"),
        "appCache": resolved(cache + "/Ulmix"),
        "appLocalData": resolved(data + "/Ulmix/y"),
        "home": resolved(env["HOME"] + "/pick"),
        "unknownFolder": rejected("unknown folder `nowhere`"),
        "absoluteInFolder": rejected("the path `/etc` is absolute; it must be relative to the folder"),
        "noDirectory": rejected("missing field `directory` in `message`"),
        "resolve": resolved("/a/c"),
        "join": resolved("a/c"),
        "normalize": resolved("/a/b"),
        "dirname": resolved("/a/b"),
        "extname": resolved("gz"),
        "noExtension": resolved(None),
        "basename": resolved("c"),
        "isAbsolute": resolved(False),
        "joinMistyped": rejected("invalid type for `paths` in `message`: expected an array of strings"),
    })
    http = got.get("http") or {}
    scope = "url not allowed on the configured scope: "
    table("http", http, {
        "clientIsNumber": True,
        "elsewhere": rejected(scope + "https://evil.example/"),
        "pathOnHost": rejected(scope + root + "releases/latest.json"),
        "queryOnRoot": rejected(scope + root + "?a=b%20c"),
        "plainHttp": rejected(scope + root.replace("https:", "http:")),
        "noUrl": rejected("missing field `url` in `options`"),
        "unknownClient": rejected("http client 999999 not found"),
        "headerInjection": rejected("invalid header `X-A`"),
        "dropClient": resolved(None),
    })
    after_drop = (http.get("afterDrop") or {}).get("value", "")
    if not re.fullmatch(r"http client \d+ not found", str(after_drop)):
        failures.append(f"http.afterDrop: {http.get('afterDrop')!r}")
    allowed = (http.get("allowed") or {}).get("value") or {}
    check("http.allowed.status", allowed.get("status"), 200)
    check("http.allowed.url", allowed.get("url"), root)
    check("http.allowed.data", allowed.get("data"), {
        "method": "POST", "path": "/", "fixture": "yes", "injected": None, "body": {"hello": "host"}})
    check("http.allowed.contentType", (allowed.get("headers") or {}).get("content-type"), "application/json")
    check("http.allowed.rawHeaders", (allowed.get("rawHeaders") or {}).get("x-served-by"), ["fixture root"])
    text = (http.get("allowedText") or {}).get("value") or {}
    check("http.allowedText", [text.get("status"), text.get("data")], [200, "root of the web host \u2713"])
    redirect = (http.get("redirect") or {}).get("value") or {}
    check("http.redirect", [redirect.get("status"), redirect.get("url"),
                            (redirect.get("headers") or {}).get("location")],
          [302, root, "https://evil.example/"])
    table("clipboard", got.get("clipboard"), {
        "write": resolved(None),
        "ownRead": resolved("Grüße from the page"),
        "readBack": resolved("from xclip"),
        "writeWithoutData": rejected("missing field `data` in `message`"),
    })
    shortcuts = got.get("shortcuts") or {}
    table("shortcuts.before", shortcuts.get("before"), {
        "register": resolved(None),
        "registeredAgain": rejected(
            "failed to register the global shortcut `Control+shift+k`: it is registered already"),
        "invalid": rejected("invalid shortcut `Ctrl+Bogus`: unknown key `bogus`"),
        "isRegistered": resolved(True),
        "registerAll": resolved(None),
        "registerAllFails": rejected(
            "failed to register the global shortcut `Alt+F7`: it is registered already"),
        "notLeftBehind": resolved(False),
    })
    pressed = shortcuts.get("pressed")
    check("shortcuts.pressed", [[e.get("event"), e.get("windowLabel"), e.get("payload")]
                                for e in pressed] if isinstance(pressed, list) else pressed,
          [["velmo://global-shortcut", "main", "CommandOrControl+Shift+K"]])
    table("shortcuts.after", shortcuts.get("after"), {
        "unregister": resolved(None),
        "afterUnregister": resolved(False),
        "unregisterAll": resolved(None),
        "afterUnregisterAll": resolved(False),
        "registerOnceMore": resolved(None),
        "cleanUp": resolved(None),
    })
    table("dialogs", got.get("dialogs"), {
        "cancelled": resolved(None),
        "opened": resolved(folder + "/chosen.txt"),
        "saved": resolved(folder + "/new.txt"),
        "mistyped": rejected("invalid type for `multiple` in `options`: expected a boolean"),
    })
elif case == "shortcutWayland":
    check("register", got.get("register"), rejected(
        "failed to register the global shortcut `Ctrl+Shift+K`: "
        "this session is not X11 and offers no key grab"))
    check("isRegistered", got.get("isRegistered"), {"state": "resolved", "value": False})
elif case == "surrogate":
    for name in ["title", "payload", "notification"]:
        outcome = got.get(name) or {}
        value = str(outcome.get("value", ""))
        if outcome.get("state") != "rejected" or not value.startswith("JSON error: ") or "surrogate" not in value:
            failures.append(f"{name}: {outcome!r}")
    check("whole pair", got.get("whole pair"), {"state": "resolved", "value": None})
    check("title after", got.get("title after"), {"state": "resolved", "value": "pair \U00010000"})
elif case == "key_flood":
    check("first", got.get("first"), "resolved")
    check("last", got.get("last"), "resolved")
    line = 'received ipc message with a __VELMO_INVOKE_KEY__ that does not match: "not-the-key"'
    counted = 0
    for text in KEY_LINES:
        found = re.fullmatch(re.escape(line) + r"(?: \(and (\d+) more since the last such line, not written\))?", text)
        if not found:
            failures.append(f"key line {text!r}")
            continue
        counted += 1 + int(found.group(1) or 0)
    # Every record is counted, the last one's line with those held back before it.
    check("records counted", counted, 100001)
    if not (KEY_LINES and "(and " in KEY_LINES[-1]):
        failures.append(f"last key line {KEY_LINES[-1:]!r}")
    # Three at once, then three a second while the host handled the flood.
    seconds = got.get("floodMs", 0) / 1000
    if len(KEY_LINES) > 3 + 3 * (seconds + 2):
        failures.append(f"{len(KEY_LINES)} key lines in {seconds:.1f} s")
else:
    failures.append("unknown case")

if case not in ("keys", "key_flood") and KEY_LINES:
    failures.append(f"unexpected key lines on stderr: {KEY_LINES!r}")
if failures:
    sys.exit(f"{case}:\n  " + "\n  ".join(failures) + f"\nreport: {json.dumps(got)}")
print(f"{case}: ok")
