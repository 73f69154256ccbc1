#!/usr/bin/env bash
# The update offer in the real host: the start-up check opens the Yes/No box
# owned by window main, with the theme's information icon; No emits nothing; two "velmo://update" events from
# the page open two boxes; Yes on a package signed with another key reaches
# the page as progress, "DOWNLOADED" and "ERROR"; Yes on a package signed
# with the host's key starts its installer, which records its arguments,
# and the host exits 0. Boxes are clicked with xdotool.
export DESKTOP_PRIVATE_MOUNTS=1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
skip_without_namespaces "the update host"
desktop_init "$1"
source "$here/lib.sh"
update_tls_init
ULMIX=$BUILD_DIR/tests/update-check/ulmix-update-fixture
keys=$BUILD_DIR/tests/update-check/keys
reports=$UPDATE_ROOT/reports.log
title='A new version of Ulmix is available! '

offer_boxes() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true; }
box_count_is() { [ "$(offer_boxes | grep -c .)" -eq "$1" ]; }
# click_box BOX yes|no: the box's buttons share its bottom row, No then Yes.
# Boxes open over one another: the box is raised first.
click_box() {
  local w h x y
  xdotool windowraise "$1"
  sleep 0.3
  read -r w h x y <<<"$(window_geometry "$1")"
  local at=$((x + w / 4))
  [ "$2" = yes ] && at=$((x + 3 * w / 4))
  xdotool mousemove --sync "$at" $((y + h - 20)) click 1
}
events() { grep '"kind": *"event"' "$reports" 2>/dev/null || true; }
reported() { grep -q "$1" "$reports" 2>/dev/null; }
command_page() { echo "$1" >>"$UPDATE_ROOT/commands"; }

# Packages: a ZIP whose installer is a script that records its arguments.
cat >"$TEST_TMP/recorder" <<'SH'
#!/bin/sh
printf '%s\0' "$0" "$@" >"$RECORD_DIR/args.part"
mv "$RECORD_DIR/args.part" "$RECORD_DIR/args"
SH
python3 "$here/../update/make_zip.py" "$UPDATE_ROOT/update.zip" "setup.exe=100755:$TEST_TMP/recorder"
minisign -G -W -f -p "$TEST_TMP/other.pub" -s "$TEST_TMP/other.key" >/dev/null
signature() {
  minisign -S -s "$1" -m "$UPDATE_ROOT/update.zip" -x "$TEST_TMP/update.minisig" -t test >/dev/null
  base64 -w0 "$TEST_TMP/update.minisig"
}
offer() {
  printf '{"version": "2.3.0", "notes": "Fixes.", "platforms": {"linux-x86_64":
    {"url": "https://localhost:%s/update.zip", "signature": "%s"}}}' "$UPDATE_PORT" "$1" \
    >"$UPDATE_ROOT/manifest.json"
}
offer "$(signature "$TEST_TMP/other.key")"
printf '{"/releases/latest.json": {"status": 200, "file": "manifest.json"}}' >"$UPDATE_ROOT/routes.json"
start_update_host

export RECORD_DIR=$TEST_TMP/records TMPDIR=$TEST_TMP/tmp
mkdir -p "$RECORD_DIR" "$TMPDIR"
host_args=('ulmix://index.html?a b' 'he said "hi"' 'C:\dir\')
open_main_window "${host_args[@]}"

# The start-up check's box, owned by window main.
wait_for 30 box_count_is 1 || fail "no offer box at start-up"
box=$(offer_boxes)
[ "$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*# //p')" = "$(printf '0x%x' "$MAIN_WID")" ] ||
  fail "the box is not owned by window main: $(xprop -id "$box" WM_TRANSIENT_FOR)"
wait_for 10 window_shows_picture "$box" "$INFORMATION_ICON" || fail "the offer box shows no information icon"
wait_for 30 reported 'a%20b' || fail "the fixture page did not get ready"
sleep 0.5
click_box "$box" no
wait_for 10 box_count_is 0 || fail "No did not close the box"
sleep 2
[ -z "$(events)" ] || fail "No emitted: $(events)"

# Two requests from the page: two boxes at once.
command_page update
command_page update
wait_for 30 box_count_is 2 || fail "two velmo://update events did not open two boxes ($(offer_boxes | wc -l))"
requests=$(grep -c '"path": "/releases/latest.json"' "$UPDATE_ROOT/requests.log")
[ "$requests" -eq 3 ] || fail "$requests manifest requests, wanted 3"
click_box "$(offer_boxes | head -n 1)" no
wait_for 10 box_count_is 1 || fail "No did not close the first box"
click_box "$(offer_boxes)" yes
wait_for 30 reported '"status": *"ERROR"' || fail "no ERROR event at the page: $(events)"
python3 - "$reports" "$(stat -c %s "$UPDATE_ROOT/update.zip")" <<'PY' || fail "events at the page"
import json, sys
events = [json.loads(line)["data"] for line in open(sys.argv[1]) if '"event"' in line]
size = int(sys.argv[2])
# The page's own two requests reach it too, as every page event does.
asked = [e for e in events if e["event"] == "velmo://update"]
assert len(asked) == 2, events
events = [e for e in events if e["event"] != "velmo://update"]
progress = [e for e in events if e["event"] == "velmo://update-download-progress"]
rest = [e for e in events if e["event"] != "velmo://update-download-progress"]
assert sum(p["payload"]["chunkLength"] for p in progress) == size, events
assert all(p["payload"]["contentLength"] == size for p in progress), events
assert events[:len(progress)] == progress, events
assert [e["payload"] for e in rest] == [
    {"status": "DOWNLOADED", "error": None},
    {"status": "ERROR", "error": "Verify signature error: Unexpected key identifier"}], rest
PY
[ -z "$(ls -A "$TMPDIR")" ] || fail "a package that failed its check was written: $(ls -A "$TMPDIR")"
is_running "$HOST_PID" || fail "the host ended after a failed update"

# Yes on the host's own signature: the installer starts and the host exits 0.
offer "$(signature "$keys/updater.key")"
command_page update
wait_for 30 box_count_is 1 || fail "no box for the signed package"
click_box "$(offer_boxes)" yes
wait_exit "$HOST_PID" 30 || fail "the host still runs after the installer started"
[ "$EXIT_CODE" -eq 0 ] || fail "the host exited $EXIT_CODE"
wait_for 10 test -e "$RECORD_DIR/args" || fail "the installer did not run"
mapfile -d '' argv <"$RECORD_DIR/args"
case "${argv[0]}" in
  "$TMPDIR"/.tmp??????/setup.exe) ;;
  *) fail "installer path ${argv[0]}" ;;
esac
wanted=(/P /R /NS /UPDATE /ARGS "${host_args[@]}")
[ "$(declare -p wanted | cut -d= -f2-)" = "$(printf '%s\n' "${argv[@]:1}" | { mapfile -t got; declare -p got | cut -d= -f2-; })" ] ||
  fail "installer arguments: $(declare -p argv)"
pass
