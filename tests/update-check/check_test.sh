#!/usr/bin/env bash
# The update check through libcurl against a local HTTPS update host: the
# status rules, the manifest forms, the offer's box texts, the download with
# its progress events and failures, redirects and proxies from the
# environment. The box is answered by the tool (the real box is the desktop
# test's).
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
update_namespaces "$build"
update_tls_init
trap stop_update_host EXIT
start_update_host
python3 "$here/check_cases.py" "$build/tests/update-check/update_check_tool" "$UPDATE_ROOT" "$UPDATE_TMP"
