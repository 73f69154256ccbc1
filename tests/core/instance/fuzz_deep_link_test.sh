#!/usr/bin/env bash
# The deep-link rule under libFuzzer: a crash, a script that is not one call
# with one string, or a navigation off the application's origin fails it.
source "$(dirname "$0")/../../fuzz_lib.sh"
fuzz_init "${1:?build folder}" fuzz_deep_link
# Seeds: real links and the ways off the origin that were tried.
printf 'ulmix://meeting?room=123' >corpus/meeting
printf 'ulmix://\t/evil.example/x' >corpus/tab
printf 'ulmix://\r/evil.example/x' >corpus/cr
printf 'ulmix://\n/evil.example/x' >corpus/lf
printf 'ulmix:////\\\\evil.example\\x' >corpus/slashes
printf 'ulmiulmix://x:///\t/evil.example' >corpus/joined
printf 'ulmix:// \x01//evil.example\xe2\x80\xa8"\\' >corpus/controls
fuzz_run 20 256
