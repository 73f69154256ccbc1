#!/usr/bin/env bash
# Hostile ZIP packages, validly signed: entries that would land outside the
# update folder (zip-slip, absolute names, a symbolic link to lead through),
# link entries, zip bombs and too many entries. Each ends with the archive
# reader's failure; nothing is written outside the update folder and nothing
# is started.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

new_keys release
key=$work/release.pub.b64
outside=$work/outside
mkdir -p "$outside" "$work/records"
cat >"$work/installer" <<'SH'
#!/bin/sh
touch "$RECORD_DIR/started"
SH
printf 'evil\n' >"$work/evil"

python3 -W ignore "$here/make_zip.py" \
  "$work/dotdot.zip" "setup.exe=100755:$work/installer" "../evil.exe=100755:$work/evil" \
  -- "$work/deep.zip" "setup.exe=100755:$work/installer" "a/b/../../../evil.exe=100755:$work/evil" \
  -- "$work/absolute.zip" "setup.exe=100755:$work/installer" "$outside/evil.exe=100755:$work/evil" \
  -- "$work/backslash.zip" "setup.exe=100755:$work/installer" '..\evil.exe=100755:'"$work/evil" \
  -- "$work/drive.zip" "setup.exe=100755:$work/installer" 'C:evil.exe=100755:'"$work/evil" \
  -- "$work/through-link.zip" "setup.exe=100755:$work/installer" "link=120777:$outside" \
     "link/evil.exe=100755:$work/evil" \
  -- "$work/link-installer.zip" "setup.exe=120777:/bin/sh" \
  -- "$work/fifo.zip" "setup.exe=100755:$work/installer" "pipe=10644:-" \
  -- "$work/twice.zip" "setup.exe=100755:$work/installer" "setup.exe=100755:$work/evil" \
  -- "$work/twice-spelt.zip" "setup.exe=100755:$work/installer" "./setup.exe=100755:$work/evil"
python3 - "$work/many.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for i in range(65537):
        archive.writestr(f"f{i}", b"")
PY
python3 "$here/make_bomb.py" "$work/bomb.zip" 1100
python3 "$here/make_bomb.py" "$work/lying-bomb.zip" 1100 1000
# The lying bomb would be a sound archive if it told its size.
[ "$(stat -c %s "$work/bomb.zip")" -lt 3000000 ] || fail "bomb too large to be one"

# refused ARCHIVE WANTED [SIZE_LIMIT]: installing ends with WANTED, and the
# update folder holds at most SIZE_LIMIT bytes (default: nothing at all).
refused() {
  local archive=$1 wanted=$2 limit=${3:-}
  local tmp=$work/tmp-$(basename "$archive" .zip)
  mkdir -p "$tmp"
  sign release "$archive"
  local output status=0
  output=$(env TMPDIR="$tmp" RECORD_DIR="$work/records" timeout 60 \
    "$update_tool" apply "$key" "$archive.sig.b64" "$archive") || status=$?
  [ "$status" = 1 ] && [ "$output" = "$wanted" ] ||
    fail "$(basename "$archive"): status $status, output '$output', wanted '$wanted'"
  local folder
  folder=$(find "$tmp" -mindepth 1 -maxdepth 1)
  [ "$(echo "$folder" | wc -l)" = 1 ] && [ -d "$folder" ] || fail "$(basename "$archive"): beside the update folder: $folder"
  if [ -z "$limit" ]; then
    [ -z "$(ls -A "$folder")" ] || fail "$(basename "$archive"): written: $(ls -A "$folder")"
  else
    local used
    used=$(du -sb "$folder" | cut -f1)
    [ "$used" -le "$limit" ] || fail "$(basename "$archive"): $used bytes written"
  fi
}

api="Velmo API error: archive entry"
refused "$work/dotdot.zip" "$api \"../evil.exe\" would be written outside the update folder"
refused "$work/deep.zip" "$api \"a/b/../../../evil.exe\" would be written outside the update folder"
refused "$work/absolute.zip" "$api \"$outside/evil.exe\" would be written outside the update folder"
refused "$work/backslash.zip" "$api \"..\\evil.exe\" would be written outside the update folder"
refused "$work/drive.zip" "$api \"C:evil.exe\" would be written outside the update folder"
refused "$work/through-link.zip" "$api \"link\" is a symbolic link"
refused "$work/link-installer.zip" "$api \"setup.exe\" is a symbolic link"
refused "$work/fifo.zip" "$api \"pipe\" is not a file or a folder"
refused "$work/twice.zip" "Velmo API error: File already exists"
refused "$work/twice-spelt.zip" "$api \"./setup.exe\" is in the archive twice"
refused "$work/many.zip" "Velmo API error: archive holds more than 65536 entries"
refused "$work/bomb.zip" "Velmo API error: archive unpacks to more than 1073741824 bytes"
# A listing that understates the size: unpacking stops at the recorded size.
refused "$work/lying-bomb.zip" "$api \"setup.exe\" is larger than the archive records" 8192

# A package that is no archive at all behind the ZIP marker.
{ printf 'PK\x03\x04'; head -c 2000 /dev/urandom; } >"$work/broken.zip"
refused "$work/broken.zip" "Velmo API error: Not a zip archive"

[ -z "$(ls -A "$outside")" ] || fail "written outside: $(ls -A "$outside")"
[ -z "$(find "$work" -name evil.exe)" ] || fail "evil.exe written: $(find "$work" -name evil.exe)"
[ ! -e "$work/records/started" ] || fail "an installer was started"

pass
