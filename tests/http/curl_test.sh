#!/usr/bin/env bash
# curl, a real HTTP/1.x client, against the asset server.
source "$(dirname "$0")/lib.sh"
start_server "$build/tests/http/serve_assets"
base=http://localhost:$port

# fetch <name> <curl arguments...>: body to $work/<name>, headers to $work/<name>.h
fetch() {
  local name=$1
  shift
  curl -q -sS --fail-with-body -D "$work/$name.h" -o "$work/$name" "$@" || fail "curl $*"
}
header() { grep -i "^$2:" "$work/$1.h" | head -n1 | cut -d' ' -f2- | tr -d '\r'; }
expect_header() { [ "$(header "$1" "$2")" = "$3" ] || fail "$1: $2 is '$(header "$1" "$2")', not '$3'"; }
no_header() { ! grep -qi "^$2:" "$work/$1.h" || fail "$1 has a $2 header"; }

fetch portal "$base/"
cmp -s "$work/portal" "$fixture/index.html" || fail "/ is not the portal page"
head -n1 "$work/portal.h" | grep -q '^HTTP/1.1 200 OK' || fail "status of /"
expect_header portal Content-Type text/html
expect_header portal Content-Length 756
expect_header portal Server ulmix-asset-server
[ "$(grep -c ':' "$work/portal.h")" = 4 ] || fail "/ has other headers: $(cat "$work/portal.h")"

fetch styles "$base/static/css/main.css"
cmp -s "$work/styles" "$fixture/static/css/main.css" || fail "stylesheet body"
expect_header styles Content-Type text/css
expect_header styles Transfer-Encoding chunked
no_header styles Content-Length

fetch styles10 --http1.0 "$base/static/css/main.css"
cmp -s "$work/styles10" "$fixture/static/css/main.css" || fail "stylesheet body over 1.0"
head -n1 "$work/styles10.h" | grep -q '^HTTP/1.0 200 OK' || fail "status over 1.0"
expect_header styles10 Content-Length 620533
no_header styles10 Transfer-Encoding

fetch head -I "$base/"
expect_header head Content-Length 756
# curl -I writes the head as its output; nothing may follow it
cmp -s "$work/head" "$work/head.h" || fail "HEAD has a body"

fetch meeting "$base/meeting?room=123"
cmp -s "$work/meeting" "$fixture/meeting/index.html" || fail "/meeting?room= is not the meeting page"
grep -qF 'Asset `meeting` not found; fallback to meeting.html' "$work/server.err" || fail "no fallback line"

fetch ranged -H "Range: bytes=0-9" "$base/static/css/main.css"
cmp -s "$work/ranged" "$fixture/static/css/main.css" || fail "Range changed the answer"

fetch posted -X POST --data-binary @"$fixture/index.html" "$base/"
cmp -s "$work/posted" "$fixture/index.html" || fail "POST"
fetch put -X PUT -H "Expect:" --data-binary @"$fixture/static/css/main.css" "$base/"
cmp -s "$work/put" "$fixture/index.html" || fail "PUT with a large body"

# Several URLs in one curl run reuse one kept-alive connection, also after
# a request that carried a body.
curl -q -sS -v -o /dev/null -o /dev/null -o /dev/null "$base/" -X POST -d a=b "$base/meeting/" \
  "$base/static/css/main.css" 2>"$work/reuse.log" || fail "curl with three URLs"
[ "$(grep -c 'Connected to' "$work/reuse.log")" = 1 ] || fail "three URLs took $(grep -c 'Connected to' "$work/reuse.log") connections"

kill -0 "$server_pid" || fail "server died"
echo ok
