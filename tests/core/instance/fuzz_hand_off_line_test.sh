#!/usr/bin/env bash
# The hand-off line reader under libFuzzer: a crash, or a line that depends
# on how the bytes were split or breaks the reader's rules, fails it.
source "$(dirname "$0")/../../fuzz_lib.sh"
fuzz_init "${1:?build folder}" fuzz_hand_off_line
# Seeds (the first byte picks the piece size): a link, a CR before the LF,
# text after the LF, bytes that are no UTF-8, a stream without an LF.
printf '\x07ulmix://meeting?room=123\n' >corpus/link
printf '\x01ulmix://\r/evil.example\r\nmore' >corpus/cr
printf '\x03one\ntwo\nthree' >corpus/after
printf '\x02ulmix://a\xff\xe2\x82\n' >corpus/invalid
printf '\x05\xf0\x9f\x98\x80xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' >corpus/stream
fuzz_run 20 512
