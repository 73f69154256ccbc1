# Sourced by the fuzz tests of the core: builds one libFuzzer target with
# clang and sanitizers in a folder of its own and runs it for a bounded time
# from its seeds; any crash, sanitizer report or escaped exception fails it.
#   fuzz_init <build folder> <name>      FUZZ_OUT and its corpus/ folder
#   seed <file name> <content...>        one seed, written without a newline
#   fuzz_run <seconds> <max input length> <target source> <core sources...>
set -euo pipefail
fuzz_src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)

fuzz_init() {
  FUZZ_NAME=$2
  FUZZ_OUT=$1/fuzz-$FUZZ_NAME
  rm -rf "$FUZZ_OUT/corpus"
  mkdir -p "$FUZZ_OUT/corpus"
}

seed() {
  local name=$1
  shift
  printf '%s' "$@" >"$FUZZ_OUT/corpus/$name"
}

# Text nested $1 arrays deep.
deep_arrays() { python3 -c "import sys; n = int(sys.argv[1]); print('[' * n + ']' * n, end='')" "$1"; }

fuzz_run() {
  local seconds=$1 max_len=$2
  local target
  target=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
  shift 3
  cd "$FUZZ_OUT"
  local flags=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined
               -fno-sanitize-recover=undefined -I"$fuzz_src")
  # The sources side by side: each pulls in the JSON library and is slow to
  # build with the sanitizers.
  printf '%s\n' "$target" "${@/#/$fuzz_src/core/}" |
    xargs -P 4 -I{} sh -c 'clang++ "$@" -c "$0" -o "$(basename "$0").o"' {} "${flags[@]}"
  local objects=("$(basename "$target").o")
  for source in "$@"; do objects+=("$(basename "$source").o"); done
  clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" -o "$FUZZ_NAME"
  HOME=$FUZZ_OUT ASAN_OPTIONS=detect_leaks=1 "./$FUZZ_NAME" -max_total_time="$seconds" \
    -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus \
    >fuzz.log 2>&1 || { tail -n 60 fuzz.log; exit 1; }
  tail -n 3 fuzz.log
}
