#!/usr/bin/env bash
# A binary HTTP reply of the largest size a binary body may have (8 MiB)
# reaches the page whole, as an array of numbers; one byte more is refused
# with the cap in the failure. The peak memory of the host and of its web
# process, read from /proc, is printed (bench/http_binary.sh measures it
# against the text form).
source "$(dirname "$0")/../desktop/lib.sh"
skip_without_namespaces "the local service host"
export DESKTOP_PRIVATE_MOUNTS=1
desktop_init "$1"

start_service_host
start_display
start_fixture_case binary_reply
wait_for_report largest 240
for pid in "$HOST_PID" $(pgrep -P "$HOST_PID" WebKitWebProces); do
  echo "peak memory of $(cat "/proc/$pid/comm"): $(sed -n 's/^VmHWM:[[:space:]]*//p' "/proc/$pid/status")"
done
wait_for_report done 240
python3 - "$(report_data done)" <<'PY' || fail "answers: $(report_data done)"
import json, sys
got = json.loads(sys.argv[1])
assert got["largest"] == {"state": "resolved", "status": 200, "isArray": True, "length": 8388608,
                          "firstWrong": -1, "contentType": "application/octet-stream"}, got["largest"]
assert got["oneByteMore"] == {"state": "rejected", "value":
                              "error sending request: the response body is larger than 8388608 bytes"}, got["oneByteMore"]
assert got["empty"] == {"state": "resolved", "status": 200, "isArray": True, "length": 0, "firstWrong": -1,
                        "contentType": "application/octet-stream"}, got["empty"]
PY
pass
