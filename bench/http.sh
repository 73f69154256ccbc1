#!/usr/bin/env bash
# Requests per second of the asset server against its peers, from one run:
#  - the small portal page "/" with wrk and 64 kept-alive connections, against
#    nginx with one worker serving the same decoded files from a temporary root;
#  - a ~600 KB stylesheet, against the rate at which that entry can be decoded
#    on one thread (the server decodes every request anew): as every request
#    must decode it (4,096-byte buffers), and with Brotli's one-shot decoder;
#  - the time a new client waits for "/" while wrk's 256 kept-alive
#    connections, as many as the server has slots, never stop asking for it
#    (the window's page loads under such a load), against nginx's.
# Usage: bench/http.sh [build folder] [seconds per wrk run]   (default build/, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ULMIX_BUILD_DIR:-$root/build}}" && pwd)
seconds=${2:-10}
fixture=$root/tests/fixtures/assets
large=/static/css/main.css
"$root/scripts/setup" --bench
[ -x "$build/tests/http/serve_assets" ] || "$root/scripts/build"

work=$(mktemp -d)
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Our server.
"$build/tests/http/serve_assets" >"$work/ours.port" 2>/dev/null &
pids+=("$!")
for _ in $(seq 100); do [ -s "$work/ours.port" ] && break; sleep 0.05; done
ours=$(head -n1 "$work/ours.port")

# nginx, one worker, same files, same loopback name.
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/nginx/root" "$work/nginx/temp"
chmod 755 "$work" "$work/nginx"  # the worker may run as another user
cp -a "$fixture/." "$work/nginx/root/"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nodelay on;
  keepalive_requests 100000000;
  client_body_temp_path $work/nginx/temp;
  proxy_temp_path $work/nginx/temp;
  fastcgi_temp_path $work/nginx/temp;
  uwsgi_temp_path $work/nginx/temp;
  scgi_temp_path $work/nginx/temp;
  types { text/html html; text/css css; }
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/root;
    index index.html;
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=("$!")
for _ in $(seq 100); do
  curl -q -s -o /dev/null "http://localhost:$ours/" && curl -q -s -o /dev/null "http://localhost:$nginx_port/" && break
  sleep 0.05
done
cmp -s <(curl -q -s "http://localhost:$nginx_port/") <(curl -q -s "http://localhost:$ours/") ||
  { echo "the two servers do not answer / alike" >&2; exit 1; }

rate() {  # wrk's requests per second for a URL
  wrk -t4 -c64 -d"${seconds}s" "$1" | awk '/^Requests\/sec:/ { print $2 }'
}

# The decoding limit, built against the same table the server serves.
g++ -std=c++20 -O2 -I"$root/src" "$root/bench/http_decode_limit.cpp" \
  "$build/tests/http/libhttp_fixture_assets.a" "$build/src/core/libulmix_assets.a" "$build/src/core/libulmix_util.a" -lbrotlidec -pthread \
  -o "$work/decode_limit"

small_ours=$(rate "http://localhost:$ours/")
small_nginx=$(rate "http://localhost:$nginx_port/")
large_ours=$(rate "http://localhost:$ours$large")
read -r decode_limit one_shot stored decoded < <("$work/decode_limit" "$large" 5)

# "median longest" in ms of 20 new clients' requests for the URL, one after
# another, while 256 busy connections ask for it too.
new_client_wait() {
  wrk -t2 -c256 -d600s "$1" >/dev/null 2>&1 &
  local load=$!
  pids+=("$load")
  sleep 2
  for _ in $(seq 20); do
    curl -q -s -o /dev/null --max-time 30 -w '%{time_total}\n' "$1" || true
    sleep 0.1
  done | sort -n | awk '{ t[NR] = $1 * 1000 } END { printf "%.2f %.2f\n", t[int((NR + 1) / 2)], t[NR] }'
  kill "$load" 2>/dev/null || true
  wait "$load" 2>/dev/null || true
}
new_client_wait "http://localhost:$ours/" >"$work/busy.ours"
new_client_wait "http://localhost:$nginx_port/" >"$work/busy.nginx"
read -r busy_ours busy_ours_max <"$work/busy.ours"
read -r busy_nginx busy_nginx_max <"$work/busy.nginx"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "small page / (756 bytes), wrk 64 connections, ${seconds}s each:"
echo "  ulmix asset server  $small_ours req/s"
echo "  nginx, one worker   $small_nginx req/s"
echo "  ratio               $(ratio "$small_ours" "$small_nginx")x (target >= 1.4x)"
echo "large entry $large ($decoded bytes decoded, $stored stored):"
echo "  ulmix asset server  $large_ours req/s"
echo "  decoding limit      $decode_limit decodes/s on one thread, 4,096-byte buffers as each request decodes"
echo "  ratio               $(ratio "$large_ours" "$decode_limit")x (target >= 0.9x)"
echo "  one-shot Brotli     $one_shot decodes/s on one thread into one buffer"
echo "  ratio               $(ratio "$large_ours" "$one_shot")x"
echo "a new client's request for / while 256 kept-alive connections keep asking (20 one after another):"
echo "  ulmix asset server  median $busy_ours ms, longest $busy_ours_max ms (target < 1000 ms)"
echo "  nginx, one worker   median $busy_nginx ms, longest $busy_nginx_max ms"
echo "  ratio               $(ratio "$busy_ours" "$busy_nginx")x (medians)"
