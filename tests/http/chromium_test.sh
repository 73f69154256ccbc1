#!/usr/bin/env bash
# Headless Chromium loads the portal and the meeting page from the asset
# server. The meeting page's module script marks the page only when it was
# served with a JavaScript type; the portal's script fills in its checks.
source "$(dirname "$0")/lib.sh"
start_server "$build/tests/http/serve_web_assets"
base=http://localhost:$port

dump() {  # dump <url> <file>
  timeout 90 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/chromium" --dump-dom "$1" >"$2" 2>"$work/chromium.log" ||
    { tail -n 20 "$work/chromium.log" >&2; fail "chromium could not load $1"; }
}

dump "$base/" "$work/portal.html"
grep -q '<strong id="presence">no</strong>' "$work/portal.html" || fail "the portal's script did not run: $(cat "$work/portal.html")"

for target in "/meeting?room=123" "/meeting/?room=123"; do
  dump "$base$target" "$work/meeting.html"
  grep -q '<strong id="module-state">running</strong>' "$work/meeting.html" ||
    fail "the meeting module did not run at $target: $(cat "$work/meeting.html")"
  grep -q '<span id="room">123</span>' "$work/meeting.html" || fail "no room id at $target"
done

curl -q -sS -D "$work/module.h" -o /dev/null "$base/meeting/assets/meeting.js"
grep -qi '^Content-Type: text/javascript' "$work/module.h" || fail "module not served as JavaScript"
echo ok
