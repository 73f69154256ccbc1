#!/usr/bin/env bash
# Builds the minisign reader fuzz target with clang's libFuzzer and sanitizers
# in its own folder and runs it for a bounded time; any crash fails the test.
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../../src
out=$build/fuzz-minisign
mkdir -p "$out/corpus"
cd "$out"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$here/fuzz_minisign.cpp" "$src"/core/update/minisign.cpp "$src"/core/update/signature.cpp \
  "$src"/core/utf8.cpp $(pkg-config --cflags --libs libsodium) -o fuzz_minisign
# Seeds: a real key file and signature files of both forms, and their Base64.
minisign -G -W -f -p key.pub -s key.sec >/dev/null
printf 'ulmix' >package
minisign -S -s key.sec -m package -x prehashed.sig >/dev/null
minisign -S -l -s key.sec -m package -x legacy.sig >/dev/null
cp key.pub prehashed.sig legacy.sig corpus/
{ base64 -w0 key.pub; printf '\0'; base64 -w0 prehashed.sig; } >corpus/both.b64
HOME=$out ASAN_OPTIONS=detect_leaks=1 ./fuzz_minisign -max_total_time=20 -max_len=1024 -timeout=10 \
  -print_final_stats=1 corpus >fuzz.log 2>&1 || { tail -n 60 fuzz.log; exit 1; }
tail -n 3 fuzz.log
