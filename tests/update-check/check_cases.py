#!/usr/bin/env python3
"""The cases of check_test.sh: each sets the update host's routes, runs the
check tool once and compares what it printed (boxes, page events, the
recorded installation) with what the case expects."""
import base64
import json
import os
import re
import subprocess
import sys

tool, root, tmp = sys.argv[1:]
endpoint = "https://localhost:8443/releases/latest.json"
failures = []


def new_keys(name):
    """A minisign key pair NAME.pub and NAME.key; the public key file's Base64."""
    pub, secret = os.path.join(tmp, name + ".pub"), os.path.join(tmp, name + ".key")
    subprocess.run(["minisign", "-G", "-W", "-f", "-p", pub, "-s", secret], check=True, stdout=subprocess.DEVNULL)
    return base64.b64encode(open(pub, "rb").read()).decode()


key = new_keys("good")
other_key = new_keys("other")


def routes(table):
    with open(os.path.join(root, "routes.json"), "w") as out:
        json.dump(table, out)


def manifest(value, status=200, **extra):
    name = "manifest.json"
    with open(os.path.join(root, name), "w") as out:
        out.write(value if isinstance(value, str) else json.dumps(value))
    return {"/releases/latest.json": dict(status=status, file=name, **extra)}


def package(name, size, signer="good", legacy=False):
    path = os.path.join(root, name)
    with open(path, "wb") as out:
        out.write(b"PK\x03\x04" + os.urandom(size - 4))
    args = ["minisign", "-S", "-s", os.path.join(tmp, signer + ".key"), "-m", path, "-x", path + ".minisig",
            "-t", "ulmix test"] + (["-l"] if legacy else [])
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    return base64.b64encode(open(path + ".minisig", "rb").read()).decode()


# The tool's last run: its lines as printed, and its peak resident memory.
printed = []
peak_kib = 0


def run(answer="yes", public_key=None, env=None, endpoint_url=endpoint, limits=()):
    global printed, peak_kib
    open(os.path.join(root, "requests.log"), "w").close()
    done = subprocess.run([tool, "check", endpoint_url, answer, public_key or key, *map(str, limits)],
                          capture_output=True, text=True, timeout=120, env=dict(os.environ, **(env or {})))
    printed = done.stdout.splitlines()
    lines = [json.loads(line) for line in printed]
    peak_kib = None
    if lines and "peak_kib" in lines[-1]:
        peak_kib = lines.pop()["peak_kib"]
        printed.pop()
    return lines, done.stderr


def status(payload_status, error=None):
    return {"event": "velmo://update-status", "payload": {"status": payload_status, "error": error}}


def expect(name, got, wanted):
    if got != wanted:
        failures.append(name)
        shown = [text if len(text) < 2000 else text[:2000] + "..." for text in (json.dumps(got), json.dumps(wanted))]
        print(f"FAIL {name}:\n  got    {shown[0]}\n  wanted {shown[1]}", file=sys.stderr)


def requests():
    return [json.loads(line) for line in open(os.path.join(root, "requests.log"))]


uptodate = [status("UPTODATE")]
no_manifest = [status("ERROR", "Could not fetch a valid release JSON from the remote")]
top = {"url": "https://localhost:8443/update.zip", "signature": "c2ln"}
box_text = ("Ulmix 2.3.0 is now available -- you have 2.2.4.\n\nWould you like to install it now?\n\n"
            "Release Notes:\n")


def box(text):
    return {"box": {"title": "A new version of Ulmix is available! ", "text": text}}


# --- The manifest request and its status rules.
routes(manifest("ignored body", status=204))
got, _ = run()
expect("204", got, uptodate)
sent = requests()
expect("manifest request", [(r["method"], r["path"], r["headers"].get("Accept"), r["headers"].get("User-Agent"))
                            for r in sent], [("GET", "/releases/latest.json", "application/json", "velmo/updater")])

for code in (404, 500):
    routes(manifest(dict(version="2.3.0", **top), status=code))
    expect(f"{code} from the only endpoint", run()[0], no_manifest)

routes(manifest("<!doctype html><title>Sign in</title>", headers={"Content-Type": "text/html"}))
got, _ = run()
expect("html page", [g["payload"]["status"] for g in got], ["ERROR"])
expect("html text", got and got[0]["payload"]["error"].startswith("Velmo API error: "), True)

routes(dict(manifest(dict(version="2.2.4", **top)), **{"/releases/latest.json": {"status": 302, "headers": {
    "Location": "/r1"}}}, **{f"/r{i}": {"status": 302, "headers": {"Location": f"/r{i + 1}"}} for i in range(1, 10)},
    **{"/r10": {"status": 200, "file": "manifest.json"}}))
expect("10 redirects followed", run()[0], uptodate)
routes(dict(manifest(dict(version="2.2.4", **top)), **{"/releases/latest.json": {"status": 302, "headers": {
    "Location": "/r1"}}}, **{f"/r{i}": {"status": 302, "headers": {"Location": f"/r{i + 1}"}} for i in range(1, 11)},
    **{"/r11": {"status": 200, "file": "manifest.json"}}))
expect("11 redirects are no reply", run()[0], no_manifest)

# --- Manifest forms and the version order.
cases = [
    ("name for version", dict(name="2.3.0", **top), [box(box_text)]),
    ("v prefix", dict(version="v2.3.0", notes="Faster.", **top), [box(box_text + "Faster.")]),
    ("build part is newer", dict(version="2.2.4+7", **top),
     [box(box_text.replace("2.3.0", "2.2.4+7"))]),
    ("pre-release is older", dict(version="2.2.4-rc.1", **top), uptodate),
    ("same version", dict(version="2.2.4", **top), uptodate),
    ("no notes", dict(version="2.3.0", **top), [box(box_text)]),
    ("platforms without ours", dict(version="2.2.4", platforms={"windows-x86_64": top}),
     [status("ERROR", "the platform `linux-x86_64` was not found on the response `platforms` object")]),
    ("bad date", dict(version="2.3.0", pub_date="yesterday", **top),
     [status("ERROR", "JSON error: invalid value for `pub_date`: expected a date of the form YYYY-MM-DD")]),
    ("no url", dict(version="2.3.0", signature="c2ln"),
     [status("ERROR", "JSON error: the `url` field was not set on the updater response")]),
]
for name, value, wanted in cases:
    routes(manifest(value))
    expect(name, run(answer="no")[0], wanted)

# --- Yes: the download, its progress events and what is installed.
size = 3 * 1024 * 1024 + 17
signature = package("update.zip", size)
offer = dict(version="2.3.0", platforms={"linux-x86_64": dict(url="https://localhost:8443/pkg", signature=signature)})


def progress_and_rest(lines):
    pieces = [line for line in lines if line.get("event") == "velmo://update-download-progress"]
    rest = [line for line in lines if line.get("event") != "velmo://update-download-progress"]
    return pieces, rest


for name, route in [("content length", {"status": 200, "file": "update.zip"}),
                    ("chunked", {"status": 200, "file": "update.zip", "chunked": 65536})]:
    routes(dict(manifest(offer), **{"/pkg": route}))
    got, err = run()
    pieces, rest = progress_and_rest(got)
    expect(f"{name}: sequence", rest, [box(box_text), status("DOWNLOADED"),
                                       {"install": {"bytes": size, "elevated": False,
                                                    "arguments": ["ulmix://room/5"]}}])
    expect(f"{name}: pieces add up", sum(p["payload"]["chunkLength"] for p in pieces), size)
    expect(f"{name}: progress comes before the rest", got[1:1 + len(pieces)] == pieces, True)
    expect(f"{name}: content length", {p["payload"]["contentLength"] for p in pieces},
           {size if "chunked" not in route else None})
    pkg = [r for r in requests() if r["path"] == "/pkg"]
    expect(f"{name}: package request", [(r["headers"].get("Accept"), r["headers"].get("User-Agent")) for r in pkg],
           [("application/octet-stream", "velmo/updater")])

legacy_signature = package("legacy.zip", 4096, legacy=True)
routes(dict(manifest(dict(version="2.3.0", url="https://localhost:8443/legacy.zip", signature=legacy_signature,
                          with_elevated_task=True))))
got, _ = run()
expect("legacy signature, top-level keys", progress_and_rest(got)[1][1:],
       [status("DOWNLOADED"), {"install": {"bytes": 4096, "elevated": True, "arguments": ["ulmix://room/5"]}}])

for code, phrase in ((404, "Not Found"), (503, "Service Unavailable")):
    routes(dict(manifest(offer), **{"/pkg": {"status": code, "body": "no"}}))
    expect(f"download {code}", run()[0][1:],
           [status("ERROR", f"Network error: Download request failed with status: {code} {phrase}")])

hops = {f"/h{i}": {"status": 307, "headers": {"Location": f"/h{i + 1}"}} for i in range(1, 6)}
routes({**manifest(offer), "/pkg": {"status": 302, "headers": {"Location": "/h1"}}, **hops,
        "/h5": {"status": 200, "file": "update.zip"}})
expect("5 package redirects followed", progress_and_rest(run()[0])[1][1:2], [status("DOWNLOADED")])
routes({**manifest(offer), "/pkg": {"status": 302, "headers": {"Location": "/h1"}}, **hops,
        "/h6": {"status": 200, "file": "update.zip"}})
got = run()[0][1:]
expect("6 package redirects fail", [g["payload"]["status"] for g in got], ["ERROR"])
expect("6 package redirects text", got and got[0]["payload"]["error"].startswith("Velmo API error: "), True)

routes(dict(manifest(offer), **{"/pkg": {"status": 200, "file": "update.zip"}}))
expect("another key", progress_and_rest(run(public_key=other_key)[0])[1][1:],
       [status("DOWNLOADED"), status("ERROR", "Verify signature error: Unexpected key identifier")])
with open(os.path.join(root, "update.zip"), "r+b") as f:
    f.seek(1000)
    f.write(b"\x00altered")
expect("altered package", progress_and_rest(run()[0])[1][1:],
       [status("DOWNLOADED"), status("ERROR", "Verify signature error: Invalid signature")])

# --- Proxies from the environment: a proxy that refuses is used, unless
# NO_PROXY names the host.
routes(manifest(dict(version="2.2.4", **top)))
expect("HTTPS_PROXY is used", run(env={"HTTPS_PROXY": "http://127.0.0.1:9"})[0], no_manifest)
expect("ALL_PROXY is used", run(env={"ALL_PROXY": "http://127.0.0.1:9"})[0], no_manifest)
expect("NO_PROXY exempts", run(env={"HTTPS_PROXY": "http://127.0.0.1:9", "NO_PROXY": "localhost"})[0], uptodate)
expect("HTTP_PROXY is not for https", run(env={"HTTP_PROXY": "http://127.0.0.1:9"})[0], uptodate)

# --- The page events' text: their members in the order the page reads them.
routes(manifest("", status=204))
run()
expect("status text", printed[:1], ['{"event":"velmo://update-status","payload":{"status":"UPTODATE","error":null}}'])
signature = package("update.zip", size)
offer = dict(version="2.3.0", platforms={"linux-x86_64": dict(url="https://localhost:8443/pkg", signature=signature)})
routes(dict(manifest(offer), **{"/pkg": {"status": 200, "file": "update.zip", "chunked": 65536}}))
run(public_key=other_key)
expect("progress text", re.fullmatch(r'\{"event":"velmo://update-download-progress","payload":'
                                     r'\{"chunkLength":[1-9][0-9]*,"contentLength":null\}\}', printed[1]) is not None,
       True)
expect("error text", printed[-1], '{"event":"velmo://update-status","payload":{"status":"ERROR",'
                                  '"error":"Verify signature error: Unexpected key identifier"}}')

# --- A "Content-Length" that is not a valid length announces nothing: the
# body goes on to the end of the connection. One too large for the body that
# comes is a body cut short.
for text in ("abc", "+5004", "-1", f"{size}, {size + 1}", " "):
    routes(dict(manifest(offer), **{"/pkg": {"status": 200, "file": "update.zip", "content_length": text}}))
    pieces, rest = progress_and_rest(run()[0])
    expect(f"content length {text!r}: sequence", rest[1:], [status("DOWNLOADED"), {"install": {
        "bytes": size, "elevated": False, "arguments": ["ulmix://room/5"]}}])
    expect(f"content length {text!r}: null", {p["payload"]["contentLength"] for p in pieces}, {None})
    expect(f"content length {text!r}: pieces", sum(p["payload"]["chunkLength"] for p in pieces), size)
routes(dict(manifest(offer), **{"/pkg": {"status": 200, "file": "update.zip", "content_length": f"{size}, {size}"}}))
pieces, rest = progress_and_rest(run()[0])
expect("repeated content length", ({p["payload"]["contentLength"] for p in pieces}, rest[1]),
       ({size}, status("DOWNLOADED")))
routes(dict(manifest(offer), **{"/pkg": {"status": 200, "file": "update.zip", "content_length": str(size + 100)}}))
pieces, rest = progress_and_rest(run()[0])
expect("body cut short", (sum(p["payload"]["chunkLength"] for p in pieces), rest[1:]),
       (size, [status("ERROR", "Velmo API error: transfer closed with 100 bytes remaining to read")]))

# --- Memory is bounded whatever the update host sends: the manifest at
# 4 MiB, the package at 512 MiB, each refused before it is read when its
# "Content-Length" says more. Peak memory is the tool's VmHWM.
mib = 1024 * 1024
manifest_limit, package_limit = 4 * mib, 512 * mib
too_long = status("ERROR", f"Velmo API error: the update manifest is larger than {manifest_limit} bytes")
too_large = status("ERROR", f"Velmo API error: the update package is larger than {package_limit} bytes")


def expect_peak(name, limit_kib):
    expect(f"{name}: peak memory within {limit_kib} KiB", peak_kib is not None and peak_kib <= limit_kib,
           True)
    print(f"{name}: peak resident memory {peak_kib} KiB")


routes({"/releases/latest.json": {"status": 200, "endless": True}})
expect("endless manifest", run()[0], [too_long])
expect_peak("endless manifest", 48 * 1024)

with open(os.path.join(root, "notes.json"), "w") as out:
    json.dump(dict(version="2.3.0", notes="n" * (100 * 1000 * 1000), **top), out)
routes({"/releases/latest.json": {"status": 200, "file": "notes.json"}})
expect("100 MB of notes", run()[0], [too_long])
expect_peak("100 MB of notes", 48 * 1024)

# Notes up to the limit reach the box, which shows their first characters.
notes = "Исправления и улучшения. " * ((manifest_limit - 1024) // len("Исправления и улучшения. ".encode()))
with open(os.path.join(root, "notes.json"), "w") as out:
    json.dump(dict(version="2.3.0", notes=notes, **top), out, ensure_ascii=False)
routes({"/releases/latest.json": {"status": 200, "file": "notes.json"}})
shown = (box_text + notes)[:3999] + "\u2026"
expect("long notes: the box", run(answer="no")[0], [box(shown)])
expect_peak("long notes", 64 * 1024)

routes({**manifest(offer), "/pkg": {"status": 200, "chunked": 1 << 16, "endless": True}})
got = run()[0]
pieces, rest = progress_and_rest(got)
expect("endless package", rest[1:], [too_large])
expect("endless package: pieces up to the limit", sum(p["payload"]["chunkLength"] for p in pieces) <= package_limit,
       True)
expect_peak("endless package", (package_limit + 64 * mib) // 1024)

routes({**manifest(offer), "/pkg": {"status": 200, "content_length": str(package_limit + 1), "endless": True}})
expect("announced over the limit", run()[0][1:], [too_large])
expect_peak("announced over the limit", 48 * 1024)

# At a lower limit of the tool's: a package of exactly the limit is taken,
# one byte more is refused, with and without "Content-Length".
small = 1 * mib
exact_signature = package("exact.zip", small)
over_signature = package("over.zip", small + 1)
over_small = status("ERROR", f"Velmo API error: the update package is larger than {small} bytes")
for framing in ({}, {"chunked": 1 << 15}):
    name = "chunked" if framing else "with length"
    for file, signed, wanted in (("exact.zip", exact_signature, [status("DOWNLOADED"), {"install": {
            "bytes": small, "elevated": False, "arguments": ["ulmix://room/5"]}}]),
                                 ("over.zip", over_signature, [over_small])):
        routes({**manifest(dict(version="2.3.0", url=f"https://localhost:8443/{file}", signature=signed)),
                f"/{file}": {"status": 200, "file": file, **framing}})
        pieces, rest = progress_and_rest(run(limits=(manifest_limit, small))[0])
        expect(f"{file} {name}", rest[1:], wanted)
        expect(f"{file} {name}: pieces within the limit", sum(p["payload"]["chunkLength"] for p in pieces) <= small,
               True)
        if file == "over.zip" and not framing:
            expect("over.zip refused before its body", pieces, [])

if failures:
    print(f"{len(failures)} failed: {', '.join(failures)}", file=sys.stderr)
    sys.exit(1)
print("all update check cases passed")
