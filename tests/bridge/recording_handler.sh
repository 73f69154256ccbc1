#!/usr/bin/env bash
# Makes a desktop entry that records every address or file it is asked to
# open (one line each in LOG) the default handler of each MIME type given,
# in the XDG data and configuration folders given, so that a test's opens
# start no real browser or mail program.
#   recording_handler.sh DATA_HOME CONFIG_HOME LOG TYPE...
set -euo pipefail
data=$1 config=$2 log=$3
shift 3
recorder=$data/record-open
mkdir -p "$data/applications" "$config"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>%q\n' "$log" >"$recorder"
chmod +x "$recorder"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%U\nMimeType=%s\nNoDisplay=true\n' \
  "$recorder" "$(printf '%s;' "$@")" >"$data/applications/test-recorder.desktop"
{
  echo '[Default Applications]'
  for type in "$@"; do echo "$type=test-recorder.desktop"; done
} >"$config/mimeapps.list"
