#!/usr/bin/env bash
# Builds the manifest-reader fuzz target with clang's libFuzzer and sanitizers
# in its own folder and runs it for a bounded time; any crash fails the test.
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../../src
out=$build/fuzz-manifest
mkdir -p "$out/corpus"
cd "$out"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$here/fuzz_manifest.cpp" "$src"/core/update/manifest.cpp "$src"/core/update/update_offer.cpp \
  "$src"/core/semver.cpp "$src"/core/url.cpp -o fuzz_manifest
# Seeds: the shapes update hosts serve, so the run starts from valid manifests.
printf '%s' '{"version":"v2.3.0","notes":"n","pub_date":"2026-12-01T09:30:00.5+01:00","url":"https://u.test/p.zip","signature":"c2ln"}' >corpus/top
printf '%s' '{"name":"2.2.4+7","platforms":{"linux-x86_64":{"url":"https://u.test/a","signature":"s","with_elevated_task":true},"windows-x86_64":{}}}' >corpus/platforms
printf '%s' '{"version":"2.2.4-rc.1.x-y","url":"http://[::1]:8/x?y#z","signature":""}' >corpus/pre
HOME=$out ASAN_OPTIONS=detect_leaks=1 ./fuzz_manifest -max_total_time=25 -max_len=4096 -timeout=10 \
  -print_final_stats=1 corpus >fuzz.log 2>&1 || { tail -n 60 fuzz.log; exit 1; }
tail -n 3 fuzz.log
