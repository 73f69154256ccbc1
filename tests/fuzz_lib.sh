# Helper of the fuzz tests: builds one libFuzzer target with clang's address
# and undefined-behaviour sanitizers in a folder of its own under the build
# folder and runs it for a bounded time; a crash or a failed check fails the
# test. A script sources this file, then
#
#   fuzz_build <name> <source files...>     # in $FUZZ_DIR, the current folder
#   printf 'seed' >corpus/seed              # seeds, the shapes real input has
#   fuzz_run <name> <seconds> <max_len>
set -euo pipefail

FUZZ_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)

fuzz_build() {
  local name=$1
  shift
  FUZZ_DIR=${FUZZ_BUILD:?build folder}/fuzz-$name
  mkdir -p "$FUZZ_DIR/corpus"
  cd "$FUZZ_DIR"
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$FUZZ_SRC" "$@" -o "$name"
}

fuzz_run() {
  local name=$1 seconds=$2 max_len=$3
  HOME=$FUZZ_DIR ASAN_OPTIONS=detect_leaks=1 "./$name" -max_total_time="$seconds" -max_len="$max_len" \
    -timeout=10 -print_final_stats=1 corpus >fuzz.log 2>&1 || { tail -n 60 fuzz.log; exit 1; }
  tail -n 3 fuzz.log
}
