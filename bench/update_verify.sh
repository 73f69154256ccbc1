#!/usr/bin/env bash
# Signature check of a 50 MB update package: the host's verifier against
# `minisign -V` on the same package, key and signature, from one run (the best
# of several tries each; minisign's time is its whole process, ours is shown
# both in memory, as the host checks a downloaded package, and with the file
# read first). Both the default pre-hashed and the legacy signature.
# The verifier is the build's own, linked from the build folder's libraries.
# Usage: bench/update_verify.sh [build folder] [tries]   (default build/, 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ULMIX_BUILD_DIR:-$root/build}}" && pwd)
tries=${2:-7}
"$root/scripts/setup"
library() { find "$build/src" -name "lib$1.a" | head -n 1 | grep . || { echo "build $1 first" >&2; exit 1; }; }
update_library=$(library ulmix_update)
util_library=$(library ulmix_util)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

g++ -std=c++20 -O2 -I"$root/src" "$root/bench/update_verify.cpp" "$update_library" "$util_library" \
  $(pkg-config --cflags --libs libsodium) -o update_verify

minisign -G -W -f -p key.pub -s key.sec >/dev/null
base64 -w0 key.pub >key.b64
head -c 50000000 /dev/urandom >package
minisign -S -s key.sec -m package -x prehashed.sig >/dev/null
minisign -S -l -s key.sec -m package -x legacy.sig >/dev/null

best_ms() {  # best wall time in ms of COMMAND over $tries runs
  local best= start end ms
  for _ in $(seq "$tries"); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ms=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

printf '%-10s %12s %12s %14s %16s %14s\n' form "ours memory" "ours file" "minisign -V" "ratio (memory)" "ratio (file)"
for form in prehashed legacy; do
  base64 -w0 $form.sig >$form.b64
  ours=$(./update_verify key.b64 $form.b64 package "$tries")
  memory=$(echo "$ours" | awk '/^memory/ { print $2 }')
  file=$(echo "$ours" | awk '/^file/ { print $2 }')
  theirs=$(best_ms minisign -V -q -p key.pub -x $form.sig -m package)
  awk -v f=$form -v m="$memory" -v fi="$file" -v t="$theirs" \
    'BEGIN { printf "%-10s %9.1f ms %9.1f ms %11.1f ms %15.2fx %13.2fx\n", f, m, fi, t, t / m, t / fi }'
done
echo "ratio: minisign -V time over ours; at least 1.0x is the target"
