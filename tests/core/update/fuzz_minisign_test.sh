#!/usr/bin/env bash
# The minisign key and signature readers under libFuzzer: any crash fails
# the test.
source "$(dirname "$0")/../../fuzz_lib.sh"
fuzz_init "${1:?build folder}" fuzz_minisign
# Seeds: a real key file and signature files of both forms, and their Base64.
minisign -G -W -f -p key.pub -s key.sec >/dev/null
printf 'ulmix' >package
minisign -S -s key.sec -m package -x prehashed.sig >/dev/null
minisign -S -l -s key.sec -m package -x legacy.sig >/dev/null
cp key.pub prehashed.sig legacy.sig corpus/
{ base64 -w0 key.pub; printf '\0'; base64 -w0 prehashed.sig; } >corpus/both.b64
fuzz_run 20 1024
