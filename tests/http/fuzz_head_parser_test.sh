#!/usr/bin/env bash
# Builds the request-head fuzz target with clang's libFuzzer and sanitizers in
# its own folder and runs it for a bounded time; any crash fails the test.
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../../src
out=$build/fuzz-head-parser
mkdir -p "$out/corpus"
cd "$out"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$here/fuzz_head_parser.cpp" "$src"/core/http_head_parser.cpp "$src"/core/http_text.cpp \
  "$src"/core/http_target.cpp "$src"/core/http_response.cpp "$src"/core/http_body.cpp -o fuzz_head_parser
# Seeds: the shapes real clients send, so the run starts from valid heads.
printf '\x05GET /meeting?room=1 HTTP/1.1\r\nHost: localhost\r\nTE: chunked;q=0.5, identity\r\n\r\n' >corpus/get
printf '\x03POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\nGET / HTTP/1.0\r\n\r\n' >corpus/chunked
printf '\x01PUT / HTTP/2.0\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabcHEAD * HTTP/1.1\r\n\r\n' >corpus/length
HOME=$out ASAN_OPTIONS=detect_leaks=1 ./fuzz_head_parser -max_total_time=25 -max_len=4096 -timeout=10 \
  -print_final_stats=1 corpus >fuzz.log 2>&1 || { tail -n 60 fuzz.log; exit 1; }
tail -n 3 fuzz.log
