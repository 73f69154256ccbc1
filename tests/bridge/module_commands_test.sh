#!/usr/bin/env bash
# The module commands that reach the desktop, from a fixture page in the real
# web view: the Fs, Http, Os and Path answers, an allowed HTTPS fetch from a
# local service host that the test's CA vouches for, the clipboard through
# xclip, a global shortcut pressed with xdotool and the file choosers
# cancelled and answered with xdotool. What the page must report is in
# expect.py (case "module_commands").
source "$(dirname "$0")/../desktop/lib.sh"
skip_without_namespaces "the local service host"
export DESKTOP_PRIVATE_MOUNTS=1
desktop_init "$1"
here=$(cd "$(dirname "$0")" && pwd)

# The service's web host as this build names it, answered on loopback.
update_host=$(sed -n 's/^ULMIX_UPDATE_HOST:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
host_name=${update_host%%:*}
host_port=443
if [ "$host_name" != "$update_host" ]; then host_port=${update_host##*:}; fi
export ULMIX_BRIDGE_HTTP_ROOT="https://$update_host/"

tls=$TEST_TMP/tls
mkdir -p "$tls"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Ulmix test CA" \
  -keyout "$tls/ca.key" -out "$tls/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=$host_name" \
  -keyout "$tls/host.key" -out "$tls/host.csr" 2>/dev/null
printf 'subjectAltName=DNS:%s\n' "$host_name" >"$tls/san"
openssl x509 -req -in "$tls/host.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial \
  -days 2 -extfile "$tls/san" -out "$tls/host.pem" 2>/dev/null
system_bundle=/etc/ssl/certs/ca-certificates.crt
cat "$system_bundle" "$tls/ca.pem" >"$tls/bundle.crt"
bind_over "$tls/bundle.crt" "$system_bundle"
{ cat /etc/hosts; echo "127.0.0.1 $host_name"; } >"$tls/hosts"
bind_over "$tls/hosts" /etc/hosts
python3 "$here/https_root.py" "$host_port" "$tls/host.pem" "$tls/host.key" "$tls/ready" \
  2>"$tls/server.log" &
track_pid $!
wait_for 30 test -e "$tls/ready" || { cat "$tls/server.log" >&2; fail "the service host did not start"; }

start_display
mkdir -p "$HOME/pick" "$TEST_TMP/tmp"
touch "$HOME/pick/chosen.txt"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
export LANG=de_DE.UTF-8 TMPDIR=$TEST_TMP/tmp
start_fixture_case module_commands

# The chooser titled $1, active.
chooser() {
  local wid
  wid=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
  xdotool windowactivate --sync "$wid"
  sleep 0.5
}
dialog_reports() { [ "$(count_reports dialog)" -ge "$1" ]; }

wait_for_report clipboard-written 60
xclip -o -selection clipboard >"$TEST_TMP/clipboard.txt"
printf 'from xclip' | xclip -selection clipboard -i -quiet &
track_pid $!

wait_for_report shortcut-registered 30
sleep 0.3
xdotool key ctrl+shift+k

wait_for 30 dialog_reports 1 || fail "the first chooser was not announced"
chooser 'Cancel me'
xdotool key Escape
wait_for 30 dialog_reports 2 || fail "the second chooser was not announced"
chooser 'Pick a file'
xdotool key ctrl+l
sleep 0.3
xdotool type --delay 20 "$HOME/pick/chosen.txt"
xdotool key Return
wait_for 30 dialog_reports 3 || fail "the save chooser was not announced"
chooser 'Save it'
xdotool key Return

wait_for_report done 60
[ "$(cat "$TEST_TMP/clipboard.txt")" = 'Grüße from the page' ] ||
  fail "xclip read '$(cat "$TEST_TMP/clipboard.txt")' from the clipboard"
ULMIX_EXPECT_HTTP_ROOT=$ULMIX_BRIDGE_HTTP_ROOT python3 "$here/expect.py" module_commands \
  "$COLLECTOR_DIR/reports" "$HOST_ERR" "$HOME/pick" || fail "the page's answers differ"
pass
