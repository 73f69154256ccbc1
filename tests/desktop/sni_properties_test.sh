# What the StatusNotifierItem tells its hosts, read over the session bus as
# a host does: its interface, its properties (title, status, the icon's
# pixels at each size, the menu's object), the dbusmenu layout of its menu,
# and Activate, which shows the hidden window maximised.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
open_main_window --sni-host
wid=$MAIN_WID
wait_for 15 sni_item_name >/dev/null || fail "the item did not register with the watcher"
item=$(sni_item_name)
[[ $item == org.kde.StatusNotifierItem-$HOST_PID-* ]] || fail "unexpected bus name $item"

interface=$(gdbus introspect --session --dest "$item" --object-path /StatusNotifierItem)
for member in 'Activate(in  i x,' 'ContextMenu(in  i x,' 'SecondaryActivate(in  i x,' \
  'Scroll(in  i delta,' 'NewIcon();' 'NewStatus(s status);' 'readonly a(iiay) IconPixmap' \
  'readonly (sa(iiay)ss) ToolTip'; do
  grep -qF "$member" <<<"$interface" || fail "the item's interface lacks $member: $interface"
done

expect_property() {
  local got
  got=$(sni_item_property "$1") || fail "cannot read $1"
  [ "$got" = "$2" ] || fail "$1 is $got, not $2"
}
expect_property Title "(<'Ulmix'>,)"
expect_property Id "(<'ulmix'>,)"
expect_property Status "(<'Active'>,)"
expect_property Category "(<'ApplicationStatus'>,)"
expect_property ItemIsMenu '(<false>,)'
expect_property Menu "(<objectpath '/MenuBar'>,)"
expect_property ToolTip "(<('', @a(iiay) [], '', '')>,)"

# The pixmaps: 256, 48, 32, 24 and 22 pixels square, ARGB in network byte
# order; the largest is the compiled-in picture itself.
sni_item_property IconPixmap >"$TEST_TMP/pixmaps.txt" || fail "cannot read IconPixmap"
icon_rgba=$(find "$BUILD_DIR" -name icon.rgba -print -quit)
python3 - "$TEST_TMP/pixmaps.txt" "$icon_rgba" <<'PY' || fail "IconPixmap is not the icon"
import re, sys
text = open(sys.argv[1]).read()
rgba = open(sys.argv[2], "rb").read()
pixmaps = []
for match in re.finditer(r"\((\d+), (\d+), (?:\[byte )?([^\]]*)\]", text):
    data = bytes(int(b, 16) for b in re.findall(r"0x([0-9a-f]{2})", match.group(3)))
    pixmaps.append((int(match.group(1)), int(match.group(2)), data))
sides = [(w, h) for w, h, _ in pixmaps]
assert sides == [(256, 256), (48, 48), (32, 32), (24, 24), (22, 22)], sides
for w, h, data in pixmaps:
    assert len(data) == w * h * 4, (w, len(data))
argb = bytearray()
for i in range(0, len(rgba), 4):
    r, g, b, a = rgba[i:i + 4]
    argb += bytes((a, r, g, b))
assert pixmaps[0][2] == bytes(argb), "the 256 pixmap differs from the picture"
PY

# The menu as the host reads it: three items and a separator, in order.
layout=$(gdbus call --session --dest "$item" --object-path /MenuBar \
  --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]')
labels=$(grep -o "'label': <'[^']*'>\|'type': <'separator'>" <<<"$layout" | tr '\n' ' ')
[ "$labels" = "'label': <'Показать'> 'label': <'Скрыть'> 'type': <'separator'> 'label': <'Выход'> " ] ||
  fail "unexpected menu layout: $layout"

# Activate is the left click: the hidden window comes back maximised.
close_with_alt_f4 "$wid"
wait_for 10 is_unmapped "$wid" || fail "closing did not hide the window"
gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
  --method org.kde.StatusNotifierItem.Activate 10 10 >/dev/null || fail "Activate failed"
wait_for 10 is_mapped "$wid" || fail "Activate did not show the window"
wait_for 10 is_maximized "$wid" || fail "shown, but not maximized: $(window_state "$wid")"
# ContextMenu is the right click for hosts that leave the menu to the item:
# the item opens it at the pointer.
gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
  --method org.kde.StatusNotifierItem.ContextMenu 10 10 >/dev/null || fail "ContextMenu failed"
wait_for 10 popup_menu_geometry >/dev/null || fail "ContextMenu opened no menu"
xdotool key Escape
wait_for 10 no_popup_menu || fail "the menu stayed open"
# A middle click and a scroll do nothing.
gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
  --method org.kde.StatusNotifierItem.SecondaryActivate 10 10 >/dev/null || fail "SecondaryActivate failed"
gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
  --method org.kde.StatusNotifierItem.Scroll 1 vertical >/dev/null || fail "Scroll failed"
sleep 1
is_mapped "$wid" && is_running "$HOST_PID" || fail "a middle click or a scroll changed something"
pass
