#!/usr/bin/env bash
# A second start of the real host hands its link to the running instance
# having loaded only the C library, libm and the Brotli decoder: no GUI,
# network or crypto library, as the dynamic loader itself reports
# (LD_DEBUG=libs). The running instance is the core's link listener (the
# tests' deeplink_tool), so no display is needed.
source "$(dirname "$0")/../desktop/lib.sh"
test_init "$1"
ULMIX=$BUILD_DIR/src/host/ulmix
TOOL=$BUILD_DIR/tests/deeplinks/deeplink_tool
[ -x "$ULMIX" ] && [ -x "$TOOL" ] || { echo "SKIP: build ulmix and deeplink_tool first"; exit 77; }

DEEPLINK_TOOL_MODE=listen "$TOOL" >"$TEST_TMP/listener.out" 2>&1 &
track_pid $!
wait_for 10 test -S "$XDG_RUNTIME_DIR/ulmix" || fail "the listener did not start"

LD_DEBUG=libs "$ULMIX" 'ulmix://meeting?room=7' 2>"$TEST_TMP/loader.log" || fail "the second start failed"
wait_for 10 grep -q "line $(printf 'ulmix://meeting?room=7' | od -An -tx1 | tr -d ' \n')" "$TEST_TMP/listener.out" ||
  fail "the link did not arrive: $(cat "$TEST_TMP/listener.out")"

loaded=$(sed -n 's/.*calling init: //p' "$TEST_TMP/loader.log" | xargs -n1 basename | sort | tr '\n' ' ')
expected='ld-linux-x86-64.so.2 libbrotlicommon.so.1 libbrotlidec.so.1 libc.so.6 libm.so.6 '
[ "$loaded" = "$expected" ] || fail "the second start loaded: $loaded"
pass
