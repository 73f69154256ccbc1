# Helper of the fuzz tests: runs one libFuzzer target that the build made
# (tests/fuzz/CMakeLists.txt) for a bounded time from its seeds; a crash, a
# sanitizer report or a failed check fails the test. A script sources this
# file, then
#
#   fuzz_init <build folder> <target>    # into a fresh corpus/ of its own
#   seed <file name> <content...>        # or write corpus/<file> itself
#   fuzz_run <seconds> <max input length>
set -euo pipefail

fuzz_init() {
  FUZZ_TARGET=$1/fuzz/$2
  if [ ! -x "$FUZZ_TARGET" ]; then
    echo "SKIP: $2 is not built (it needs clang++ and ULMIX_BUILD_FUZZERS=ON)"
    exit 77
  fi
  FUZZ_OUT=$1/fuzz/run-$2
  rm -rf "$FUZZ_OUT"
  mkdir -p "$FUZZ_OUT/corpus"
  cd "$FUZZ_OUT"
}

# One seed, written without a newline.
seed() {
  local name=$1
  shift
  printf '%s' "$@" >"$FUZZ_OUT/corpus/$name"
}

# Text nested $1 arrays deep.
deep_arrays() { python3 -c "import sys; n = int(sys.argv[1]); print('[' * n + ']' * n, end='')" "$1"; }

fuzz_run() {
  local seconds=$1 max_len=$2
  HOME=$FUZZ_OUT ASAN_OPTIONS=detect_leaks=1 "$FUZZ_TARGET" -max_total_time="$seconds" \
    -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus \
    >fuzz.log 2>&1 || { tail -n 60 fuzz.log; exit 1; }
  tail -n 3 fuzz.log
}
