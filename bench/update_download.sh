#!/usr/bin/env bash
# Update download: a 50 MB package fetched over HTTPS from a local update
# host (tests/update-check/update_host.py, in network and mount namespaces of
# its own, its test CA trusted through the system's bundle) into memory and
# verified by the host's own code (the update check tool), against
# `curl -o /dev/null` of the same file, alternating in one run. Prints the
# median times, their ratio (curl / ours; target at least 0.9) and the peak
# resident memory of download plus verification (target at most the package
# size plus 32 MB), with a "Content-Length" and, in chunks, without one.
# Needs root for the namespaces.
#
# Usage: bench/update_download.sh [build folder] [megabytes] [runs]
#   (default build/, 50 MB, 5 runs)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ULMIX_BUILD_DIR:-$root/build}}
megabytes=${2:-50}
runs=${3:-5}
source "$root/tests/desktop/lib.sh"
skip_without_namespaces "the update download benchmark"
if [ -z "${ULMIX_TEST_NETNS:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target update_check_tool >/dev/null
fi
export DESKTOP_PRIVATE_MOUNTS=1
test_init "$build" "$megabytes" "$runs"
source "$root/tests/update-check/lib.sh"
update_tls_init
start_update_host

package=$UPDATE_ROOT/package.zip
{ printf 'PK\003\004'; head -c $((megabytes * 1024 * 1024 - 4)) /dev/urandom; } >"$package"
minisign -G -W -f -p "$UPDATE_TMP/bench.pub" -s "$UPDATE_TMP/bench.key" >/dev/null
minisign -S -s "$UPDATE_TMP/bench.key" -m "$package" -x "$package.minisig" -t bench >/dev/null
key=$(base64 -w0 "$UPDATE_TMP/bench.pub")
signature=$(base64 -w0 "$package.minisig")
url=https://localhost:$UPDATE_PORT/package.zip
chunked_url=https://localhost:$UPDATE_PORT/chunked
printf '{"/chunked": {"status": 200, "file": "package.zip", "chunked": 65536}}' >"$UPDATE_ROOT/routes.json"
tool=$BUILD_DIR/tests/update-check/update_check_tool

# Transfer times as each client measures them (connection, TLS, body), so
# that process start-up is left out of both.
ours=() verify=() theirs=() rss=0 chunked_rss=0
for _ in $(seq "$runs"); do
  read -r _ _ _ _ seconds _ verify_seconds _ kib _ <<<"$("$tool" download "$url" "$key" "$signature")"
  ours+=("$seconds")
  verify+=("$verify_seconds")
  [ "$kib" -gt "$rss" ] && rss=$kib
  theirs+=("$(curl -s -o /dev/null -w '%{time_total}' "$url")")
  read -r _ _ _ _ _ _ _ _ kib _ <<<"$("$tool" download "$chunked_url" "$key" "$signature")"
  [ "$kib" -gt "$chunked_rss" ] && chunked_rss=$kib
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
size_kib=$((megabytes * 1024))
echo "package:                $megabytes MB, $runs runs each, medians"
awk -v s="$m_ours" 'BEGIN {printf "ours, into memory:      %.3f s\n", s}'
awk -v s="$m_theirs" 'BEGIN {printf "curl -o /dev/null:      %.3f s\n", s}'
awk -v a="$m_theirs" -v b="$m_ours" 'BEGIN {printf "ratio curl/ours:        %.2fx (target >= 0.9x)\n", a / b}'
awk -v s="$(median "${verify[@]}")" 'BEGIN {printf "then verification:      %.3f s\n", s}'
limit_mb=$(((size_kib + 32 * 1024) / 1024))
echo "peak resident memory:   $((rss / 1024)) MB for download and verification (limit $limit_mb MB)"
echo "  without Content-Length: $((chunked_rss / 1024)) MB (limit $limit_mb MB)"
