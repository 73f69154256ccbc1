#!/usr/bin/env bash
# The update-manifest reader under libFuzzer: any crash fails the test.
source "$(dirname "$0")/../../fuzz_lib.sh"
fuzz_init "${1:?build folder}" fuzz_manifest
# Seeds: the shapes update hosts serve, so the run starts from valid manifests.
printf '%s' '{"version":"v2.3.0","notes":"n","pub_date":"2026-12-01T09:30:00.5+01:00","url":"https://u.test/p.zip","signature":"c2ln"}' >corpus/top
printf '%s' '{"name":"2.2.4+7","platforms":{"linux-x86_64":{"url":"https://u.test/a","signature":"s","with_elevated_task":true},"windows-x86_64":{}}}' >corpus/platforms
printf '%s' '{"version":"2.2.4-rc.1.x-y","url":"http://[::1]:8/x?y#z","signature":""}' >corpus/pre
fuzz_run 25 4096
