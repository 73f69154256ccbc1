#!/usr/bin/env bash
# The scheme's desktop entry as the desktop reads it: xdg-mime names it the
# default handler, the user's other associations stay, an old entry is
# rewritten, and `gio open` of a link starts the registered executable with
# the link even when its path holds every character the Exec rules treat
# specially.
source "$(dirname "$0")/../desktop/lib.sh"
test_init "$1"
tool="$BUILD_DIR/tests/deeplinks/register_scheme_tool"
scratch=$TEST_TMP
export XDG_DATA_DIRS=$scratch/none
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
failures=0
# Every check is made and the failures counted, in place of the harness's
# fail, which ends the test at the first.
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Other associations of the user, which the registration must keep.
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<'LIST'
[Default Applications]
text/html=browser.desktop
x-scheme-handler/ulmix=old-handler.desktop

[Added Associations]
image/png=viewer.desktop;
LIST

# An executable whose path holds spaces, quotes, $, ` and \. (A "%", written
# "%%" as the Exec rules say, is refused by GLib's own loader.)
odd="$scratch/bin/My \"odd\" \$HOME \`x\` back\\slash"
mkdir -p "$odd"
cat >"$odd/ulmix" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$scratch/launched"
SCRIPT
chmod +x "$odd/ulmix"

mkdir -p "$scratch/old/place"
cp "$odd/ulmix" "$scratch/old/place/ulmix"
"$tool" "$scratch/old/place/ulmix"
grep -q "$scratch/old/place" "$XDG_DATA_HOME/applications/ulmix.desktop" || fail "the first entry names no path"
"$tool" "$odd/ulmix"

entry="$XDG_DATA_HOME/applications/ulmix.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'MimeType=x-scheme-handler/ulmix;' "$entry" || fail "no scheme in the entry"
grep -qx 'Comment=URL:ulmix' "$entry" || fail "no description in the entry"
grep -q "$scratch/old/place" "$entry" && fail "the old path stayed in the entry"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ "$icon" = "$XDG_DATA_HOME/applications/ulmix.png" ] || fail "icon key is '$icon'"
file "$icon" 2>/dev/null | grep -q 'PNG image data, 16 x 16' || head -c 8 "$icon" | od -c | grep -q 'P   N   G' || fail "the icon is no PNG"

default=$(xdg-mime query default x-scheme-handler/ulmix)
[ "$default" = "ulmix.desktop" ] || fail "xdg-mime names '$default' as the default"
grep -qx 'text/html=browser.desktop' "$XDG_CONFIG_HOME/mimeapps.list" || fail "another default was lost"
grep -q 'image/png=viewer.desktop;' "$XDG_CONFIG_HOME/mimeapps.list" || fail "an added association was lost"

link='ulmix://meeting?room=123&name=a b'
gio open "$link" 2>"$scratch/gio.err" || fail "gio open failed: $(cat "$scratch/gio.err")"
for _ in $(seq 100); do [ -s "$scratch/launched" ] && break; sleep 0.05; done
expected=$(printf '%s\n' 1 "$link")
[ "$(cat "$scratch/launched" 2>/dev/null)" = "$expected" ] ||
  fail "the executable got: $(cat "$scratch/launched" 2>/dev/null || echo nothing)"

# A failure is fatal with the system's reason: here the data folder is a file.
blocked=$scratch/blocked
touch "$blocked"
code=0
XDG_DATA_HOME=$blocked "$tool" "$odd/ulmix" 2>"$scratch/err" || code=$?
[ "$code" = 101 ] || fail "exit code $code for an unwritable folder"
grep -q "^failed to register the URL scheme: cannot create $blocked/applications: Not a directory$" "$scratch/err" ||
  fail "message: $(cat "$scratch/err")"

[ "$failures" = 0 ] || exit 1
echo "scheme registration holds"
