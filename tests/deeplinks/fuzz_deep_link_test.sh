#!/usr/bin/env bash
# The deep-link rule under libFuzzer: a crash, a script that is not one call
# with one string, or a navigation off the application's origin fails it.
source "$(dirname "$0")/../fuzz_lib.sh"
FUZZ_BUILD=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
fuzz_build fuzz_deep_link "$here/fuzz_deep_link.cpp" \
  "$FUZZ_SRC"/core/instance/deep_link.cpp "$FUZZ_SRC"/core/util/utf8.cpp "$FUZZ_SRC"/core/util/url.cpp "$FUZZ_SRC"/core/util/ascii.cpp
# Seeds: real links and the ways off the origin that were tried.
printf 'ulmix://meeting?room=123' >corpus/meeting
printf 'ulmix://\t/evil.example/x' >corpus/tab
printf 'ulmix://\r/evil.example/x' >corpus/cr
printf 'ulmix://\n/evil.example/x' >corpus/lf
printf 'ulmix:////\\\\evil.example\\x' >corpus/slashes
printf 'ulmiulmix://x:///\t/evil.example' >corpus/joined
printf 'ulmix:// \x01//evil.example\xe2\x80\xa8"\\' >corpus/controls
fuzz_run fuzz_deep_link 20 256
