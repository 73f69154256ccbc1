#!/usr/bin/env bash
# The two build settings are checked when the project is configured (they end
# up inside the executable's code), and the updater's secret key is nowhere
# in the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect_refused() {  # <expected text> <cmake -D arguments...>
  local expected=$1
  shift
  if cmake -S "$root" -B "$work/build" -G Ninja -DULMIX_BUILD_TESTS=OFF "$@" >"$work/out" 2>&1; then
    echo "FAIL: configuring with $* succeeded"
    failures=$((failures + 1))
  elif ! grep -q "$expected" "$work/out"; then
    echo "FAIL: configuring with $* did not say: $expected"
    cat "$work/out"
    failures=$((failures + 1))
  fi
  rm -rf "$work/build"
}

expect_refused "ULMIX_UPDATE_HOST must be a host name" '-DULMIX_UPDATE_HOST=ulmix.app/"; evil("'
expect_refused "ULMIX_UPDATE_HOST must be a host name" "-DULMIX_UPDATE_HOST=https://ulmix.app"
expect_refused "ULMIX_UPDATER_PUBKEY must be the 152-character" \
  "-DULMIX_UPDATER_PUBKEY=$(printf '%0151d"' 0)"

# A minisign secret-key file starts with this comment; no tracked file may.
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  if git -C "$root" grep -l -I "minisign encrypted secret key" -- . ':!tests/config/build_settings_test.sh'; then
    echo "FAIL: a minisign secret key is in the repository"
    failures=$((failures + 1))
  fi
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "build settings: refused as expected"
