#!/usr/bin/env bash
# The request-head parser under libFuzzer: any crash fails the test.
source "$(dirname "$0")/../../fuzz_lib.sh"
fuzz_init "${1:?build folder}" fuzz_head_parser
# Seeds: the shapes real clients send, so the run starts from valid heads.
printf '\x05GET /meeting?room=1 HTTP/1.1\r\nHost: localhost\r\nTE: chunked;q=0.5, identity\r\n\r\n' >corpus/get
printf '\x03POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\nGET / HTTP/1.0\r\n\r\n' >corpus/chunked
printf '\x01PUT / HTTP/2.0\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabcHEAD * HTTP/1.1\r\n\r\n' >corpus/length
fuzz_run 25 4096
