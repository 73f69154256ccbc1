# The web view's data folder is the user's alone: a folder left readable to
# everyone by an earlier start is made private (0700) at start, so that the
# cookies and the pages' storage the web view writes into it cannot be read
# by another user, however their own modes came out.
source "$(dirname "$0")/lib.sh"
desktop_init "$1"
ULMIX=$BUILD_DIR/tests/desktop/ulmix-desktop-fixture
umask 022

data=$XDG_DATA_HOME/Ulmix
mkdir -p "$data"
chmod 0755 "$data"
echo "kept" >"$data/earlier-file"
# The folders above are the user's to open: only the data folder's own mode
# may keep another user out.
chmod 0755 "$TEST_TMP" "$HOME" "$HOME/.local" "$XDG_DATA_HOME"

as_other_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@" 2>/dev/null; }
other_user_check=false
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  other_user_check=true
  # The check itself: before the start, another user reads the file.
  as_other_user cat "$data/earlier-file" >/dev/null || fail "another user cannot read the folder as it was left"
fi

open_main_window
# The page has stored its mark in local storage and a cookie; the web view
# writes them out shortly after.
wait_for 40 window_centre_is '#1f5fbf' || fail "the page did not show"
sleep 3
choose_tray_menu_entry 4  # Выход
wait_exit "$HOST_PID" 10 || fail "Выход did not end the host"

[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder has mode $(stat -c %a "$data")"
[ "$(cat "$data/earlier-file")" = kept ] || fail "the folder's content was changed"
[ -s "$data/cookies.sqlite" ] || fail "no cookie file in the data folder"
find "$data" -ipath '*localstorage*' -type f | grep -q . || fail "no local storage in the data folder"
if $other_user_check; then
  while IFS= read -r file; do
    if as_other_user cat "$file" >/dev/null; then fail "another user reads $file"; fi
  done < <(find "$data" -type f)
  as_other_user ls "$data" >/dev/null && fail "another user lists the data folder"
fi
pass
