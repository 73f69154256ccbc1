# Helpers of the update package tests over the one harness of the script
# tests (tests/desktop/lib.sh: private folders and network, `fail`, `pass`
# and the clean-up): the update steps' tool, key pairs and signatures made
# by the minisign command, and checks of what the steps print and start. A
# test sources this file with the build folder as its first argument; its
# files go into `work`, removed at the end.
source "$(dirname "${BASH_SOURCE[0]}")/../desktop/lib.sh"
test_init "${1:?build folder}"
update_tool=$BUILD_DIR/tests/update/update_tool
work=$TEST_TMP

# expect_output WANTED COMMAND...: the command's first output line is WANTED.
expect_output() {
  local wanted=$1
  shift
  local got
  got=$("$@" 2>&1 | head -n 1) || true
  [ "$got" = "$wanted" ] || fail "$*: got '$got', wanted '$wanted'"
}

# new_keys NAME: NAME.pub, NAME.key and NAME.pub.b64 (the key file as Base64).
new_keys() {
  minisign -G -W -f -p "$work/$1.pub" -s "$work/$1.key" >/dev/null
  base64 -w0 "$work/$1.pub" >"$work/$1.pub.b64"
}

# sign KEYNAME FILE [-l]: FILE.minisig and FILE.sig.b64.
sign() {
  local key=$1 file=$2
  shift 2
  minisign -S "$@" -s "$work/$key.key" -m "$file" -x "$file.minisig" -t "ulmix test" >/dev/null
  base64 -w0 "$file.minisig" >"$file.sig.b64"
}

# expect_argv RECORD ARG...: the NUL-separated arguments that a stand-in wrote
# to RECORD (waited for up to 5 s) are exactly ARG...
expect_argv() {
  local record=$1 tries=0
  shift
  while [ ! -e "$record" ] && [ $tries -lt 500 ]; do
    sleep 0.01
    tries=$((tries + 1))
  done
  [ -e "$record" ] || fail "no record $record"
  local got=() wanted=("$@")
  mapfile -d '' got <"$record"
  if [ "$(declare -p got | sed 's/^declare -a got=//')" != "$(declare -p wanted | sed 's/^declare -a wanted=//')" ]; then
    fail "$record: got $(declare -p got), wanted $(declare -p wanted)"
  fi
}
