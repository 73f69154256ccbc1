# Helpers of the update check's tests: a local HTTPS update host whose test
# CA the system's certificate store trusts. Nothing is set on the program
# under test for it. The namespaces come from tests/desktop/lib.sh:
#
#   export DESKTOP_PRIVATE_MOUNTS=1
#   source "$here/../desktop/lib.sh"
#   skip_without_namespaces "the update host"
#   test_init "$1"             # or desktop_init: private network and mounts
#   source "$here/lib.sh"
#   update_tls_init            # CA, server certificate, trusted bundle
#   start_update_host          # https://localhost:$UPDATE_PORT, files in $UPDATE_ROOT
#                              # (--silent: a host that never answers)

UPDATE_PORT=8443
UPDATE_COLLECTOR_PORT=8500
_update_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Makes UPDATE_ROOT (served), a test CA and a certificate for localhost and
# 127.0.0.1, and binds the system bundle plus the CA over the system's one.
update_tls_init() {
  UPDATE_TMP=$TEST_TMP/update
  UPDATE_ROOT=$UPDATE_TMP/root
  mkdir -p "$UPDATE_ROOT"
  local tls=$UPDATE_TMP/tls
  mkdir -p "$tls"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=Ulmix update test CA" -keyout "$tls/ca.key" -out "$tls/ca.crt" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=localhost" \
    -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >"$tls/ext"
  openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial \
    -days 2 -extfile "$tls/ext" -out "$tls/server.crt" 2>/dev/null
  cat /etc/ssl/certs/ca-certificates.crt "$tls/ca.crt" >"$tls/bundle.crt"
  bind_over "$tls/bundle.crt" /etc/ssl/certs/ca-certificates.crt
  UPDATE_TLS=$tls
}

# The host on UPDATE_PORT (and the page's collector on UPDATE_COLLECTOR_PORT),
# stopped at the end of the test. With --silent it accepts connections on
# UPDATE_PORT and never answers them.
start_update_host() {
  rm -f "$UPDATE_ROOT/ready"
  python3 "$_update_here/update_host.py" --port "$UPDATE_PORT" --cert "$UPDATE_TLS/server.crt" \
    --key "$UPDATE_TLS/server.key" --root "$UPDATE_ROOT" --collector "$UPDATE_COLLECTOR_PORT" "$@" \
    >"$UPDATE_TMP/host.log" 2>&1 &
  track_pid $!
  wait_for 30 test -e "$UPDATE_ROOT/ready" || fail "the update host did not start: $(cat "$UPDATE_TMP/host.log")"
}

# route PATH JSON: answer PATH as JSON says (see update_host.py).
route() {
  python3 - "$UPDATE_ROOT/routes.json" "$1" "$2" <<'PY'
import json, os, sys
path, key, value = sys.argv[1:]
routes = json.load(open(path)) if os.path.exists(path) else {}
routes[key] = json.loads(value)
json.dump(routes, open(path, "w"))
PY
}

# manifest TEXT: the manifest the endpoint answers with status 200.
manifest() {
  printf '%s' "$1" >"$UPDATE_ROOT/manifest.json"
  route /releases/latest.json '{"status": 200, "file": "manifest.json"}'
}
