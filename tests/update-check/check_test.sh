#!/usr/bin/env bash
# The update check through libcurl against a local HTTPS update host: the
# status rules, the manifest forms, the offer's box texts, the download with
# its progress events and failures, redirects and proxies from the
# environment. The box is answered by the tool (the real box is the desktop
# test's).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
skip_without_namespaces "the update host"
export DESKTOP_PRIVATE_MOUNTS=1
test_init "$1"
source "$here/lib.sh"
update_tls_init
start_update_host
python3 "$here/check_cases.py" "$BUILD_DIR/tests/update-check/update_check_tool" "$UPDATE_ROOT" "$UPDATE_TMP"
